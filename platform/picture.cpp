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

QImage readBitmap(const QByteArray& bytes, QSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "bmp");
    QImage image = reader.read();
    if (image.isNull())
        throw Exception(QStringLiteral("Bitmap image is not valid"));
    return image;
}

QImage readJpeg(const QByteArray& bytes, QSize fit)
{
    return ReadJpeg(bytes, fit);
}

// No picture the game shows comes near this; a larger file is not read into memory.
constexpr qint64 MaxFileSize = 32 << 20;

struct LastLoad {
    PictureReader reader = nullptr;
    QSize fit;
    QByteArray bytes;
    QImage picture;
};

int sharing = 0; // PictureSharing objects alive
LastLoad last;   // kept only while sharing

QHash<QString, PictureReader>& readers()
{
    // The built-in readers are there before anything is loaded.
    static QHash<QString, PictureReader> table{
        {QStringLiteral("bmp"), readBitmap},
        {QStringLiteral("jpeg"), readJpeg},
        {QStringLiteral("jpg"), readJpeg},
    };
    return table;
}

} // namespace

void RegisterPictureFormat(const QString& extension, PictureReader reader)
{
    readers().insert(extension.toLower(), reader);
}

QImage LoadPicture(const QString& fileName, QSize fit)
{
    const QFileInfo info(fileName);
    const QString extension = info.suffix();
    const PictureReader reader = readers().value(extension.toLower());
    if (!reader)
        throw Exception(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));

    // Only a regular file: opening a pipe or a device could wait for ever.
    QFile file(fileName);
    QByteArray bytes;
    bool ok = info.isFile() && info.size() <= MaxFileSize && file.open(QIODevice::ReadOnly);
    if (ok) {
        bytes = file.read(info.size() + 1);
        ok = file.error() == QFileDevice::NoError && bytes.size() <= MaxFileSize;
    }
    // A file too large for any picture is refused as a file that cannot be opened.
    if (!ok)
        throw Exception(QStringLiteral("Cannot open file %1").arg(fileName));

    if (sharing > 0 && reader == last.reader && fit == last.fit && bytes == last.bytes)
        return last.picture;
    QImage picture = reader(bytes, fit);
    if (sharing > 0)
        last = LastLoad{reader, fit, std::move(bytes), picture};
    return picture;
}

PictureSharing::PictureSharing()
{
    ++sharing;
}

PictureSharing::~PictureSharing()
{
    if (--sharing == 0)
        last = LastLoad{};
}
