// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// picture.h: loading a picture from a file, the reader chosen by the file's extension.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Decodes a whole file's bytes into a picture that will be shown at most fit large (any size
// when fit is empty); throws Exception when the bytes are not a picture.
using PictureReader = QImage (*)(const QByteArray& bytes, QSize fit);

// Reads the file to its end and decodes it with the reader of its extension. Throws Exception
// with "Cannot open file <name>" when the file cannot be read, "File <name> is larger than
// 256 MiB" (also when it grows past that while it is read), and "Unknown picture file extension
// (.<ext>)" when it is none of bmp, jpg and jpeg, in any case. The file is read on every call.
QImage LoadPicture(const QString& fileName, QSize fit = {});

// For tests: when set, called with the file's name once the file is open, after its directory
// entry is read and before the file is: where another program may change the file.
extern void (*PictureFileOpened)(const QString& fileName);

// While one lives, a load that reads the same bytes as the load before shares the picture
// decoded then instead of decoding it again.
class PictureSharing {
public:
    PictureSharing();
    ~PictureSharing();
    PictureSharing(const PictureSharing&) = delete;
    PictureSharing& operator=(const PictureSharing&) = delete;
};
