// jpegreader.h: the JPEG reader, decoding through libjpeg.
#pragma once

#include <QByteArray>
#include <QImage>

// Decodes the whole picture. Throws Exception("JPEG error #<n>"), n being libjpeg's message
// number, when the bytes are not a JPEG or its data is damaged.
QImage ReadJpeg(const QByteArray& bytes);
