// picture.h: loading a picture from a file, the reader chosen by the file's extension.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Decodes a whole file's bytes into a picture; throws Exception when they are not one.
using PictureReader = QImage (*)(const QByteArray& bytes);

// Registers reader for an extension, given without the dot and matched in any case.
void RegisterPictureFormat(const QString& extension, PictureReader reader);

// Reads the file and decodes it with the reader of its extension. Throws Exception with
// "Cannot open file <name>" when the file cannot be read, and
// "Unknown picture file extension (.<ext>)" when no reader is registered for it.
QImage LoadPicture(const QString& fileName);
