// picture.cpp: the registry of picture readers and loading a picture from a file.
#include "platform/picture.h"

#include "platform/exception.h"
#include "platform/jpegreader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

namespace {

QImage readBitmap(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "bmp");
    QImage image = reader.read();
    if (image.isNull())
        throw Exception(QStringLiteral("Bitmap image is not valid"));
    return image;
}

QHash<QString, PictureReader>& readers()
{
    // The built-in readers are there before anything is loaded.
    static QHash<QString, PictureReader> table{
        {QStringLiteral("bmp"), readBitmap},
        {QStringLiteral("jpeg"), ReadJpeg},
        {QStringLiteral("jpg"), ReadJpeg},
    };
    return table;
}

} // namespace

void RegisterPictureFormat(const QString& extension, PictureReader reader)
{
    readers().insert(extension.toLower(), reader);
}

QImage LoadPicture(const QString& fileName)
{
    const QString extension = QFileInfo(fileName).suffix();
    const PictureReader reader = readers().value(extension.toLower());
    if (!reader)
        throw Exception(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));

    QFile file(fileName);
    QByteArray bytes;
    bool ok = file.open(QIODevice::ReadOnly);
    if (ok) {
        bytes = file.readAll();
        ok = file.error() == QFileDevice::NoError;
    }
    if (!ok)
        throw Exception(QStringLiteral("Cannot open file %1").arg(fileName));
    return reader(bytes);
}
