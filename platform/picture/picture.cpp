// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// picture.cpp: the fixed table of picture readers and loading a picture from a file.
#include "platform/picture/picture.h"

#include "platform/components/exception.h"
#include "platform/picture/jpegreader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <optional>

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

// No photograph comes near this; the pixel bounds, not this, keep decoding's memory in check.
// The file is read into memory whole.
constexpr qint64 MaxFileSize = qint64(256) << 20;

[[noreturn]] void refuseAsTooLarge(const QString& fileName)
{
    throw Exception(QStringLiteral("File %1 is larger than 256 MiB").arg(fileName));
}

struct LastLoad {
    PictureReader reader = nullptr;
    QSize fit;
    QByteArray bytes;
    QImage picture;
};

int sharing = 0; // PictureSharing objects alive
LastLoad last;   // kept only while sharing

// Whether the file holds exactly these bytes, read piece by piece so that no copy of the whole
// file is made; none when it cannot be read.
std::optional<bool> readsAs(QFile& file, const QByteArray& bytes)
{
    char piece[1 << 16];
    qsizetype at = 0;
    for (;;) {
        const qint64 n = file.read(piece, sizeof piece);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return at == bytes.size();
        if (at + n > bytes.size() || std::memcmp(piece, bytes.constData() + at, size_t(n)) != 0)
            return false;
        at += n;
    }
}

// The file from where it stands to its end, whatever its directory entry said: a file of /proc
// says 0 bytes, and a file may grow while it is read. It reads one byte past the limit at most,
// which tells a file that grew past it. None when the file cannot be read.
std::optional<QByteArray> readToEnd(QFile& file, qint64 listed)
{
    QByteArray bytes(qsizetype(std::min(listed, MaxFileSize) + 1), Qt::Uninitialized);
    qsizetype at = 0;
    for (;;) {
        if (at == bytes.size()) {
            if (at > MaxFileSize)
                break;
            bytes.resize(
                qsizetype(std::min(std::max(2 * qint64(at), qint64(1) << 16), MaxFileSize + 1)));
        }
        const qint64 n = file.read(bytes.data() + at, bytes.size() - at);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        at += qsizetype(n);
    }
    bytes.truncate(at);
    return bytes;
}

const QHash<QString, PictureReader>& readers()
{
    // Extensions, matched in any case, and their readers.
    static const QHash<QString, PictureReader> table{
        {QStringLiteral("bmp"), readBitmap},
        {QStringLiteral("jpeg"), readJpeg},
        {QStringLiteral("jpg"), readJpeg},
    };
    return table;
}

} // namespace

void (*PictureFileOpened)(const QString& fileName) = nullptr;

QImage LoadPicture(const QString& fileName, QSize fit)
{
    const QFileInfo info(fileName);
    const QString extension = info.suffix();
    const PictureReader reader = readers().value(extension.toLower());
    if (!reader)
        throw Exception(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));

    // Only a regular file: opening a pipe or a device could wait for ever.
    QFile file(fileName);
    const qint64 listed = info.isFile() ? info.size() : 0;
    if (listed > MaxFileSize)
        refuseAsTooLarge(fileName);
    bool ok = info.isFile() && file.open(QIODevice::ReadOnly);
    if (ok && PictureFileOpened)
        PictureFileOpened(fileName);
    const bool maybeSame = ok && sharing > 0 && reader == last.reader && fit == last.fit &&
                           listed == last.bytes.size();
    if (maybeSame) {
        if (const auto same = readsAs(file, last.bytes)) {
            if (*same)
                return last.picture;
            ok = file.seek(0);
        } else {
            ok = false;
        }
    }
    std::optional<QByteArray> read;
    if (ok)
        read = readToEnd(file, listed);
    if (!read)
        throw Exception(QStringLiteral("Cannot open file %1").arg(fileName));
    // It grew while it was read.
    if (read->size() > MaxFileSize)
        refuseAsTooLarge(fileName);
    QByteArray bytes = *std::move(read);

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
