// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// jpegreader.h: the JPEG reader, decoding through libjpeg.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

struct JpegLimits {
    // Pictures larger than this many pixels, after scaling, are refused, as are those that would
    // need more working memory than the next bound: a small file may claim a huge picture.
    qint64 maxPixels = 4'000'000;
    long maxWorkingMemory = 40L << 20;
};

// Decodes the whole picture. When fit is given, libjpeg scales it down while decoding, to the
// smallest of its scales that still covers fit. Throws Exception("JPEG error #<n>"), n being
// libjpeg's message number, when the bytes are not a JPEG, its data is damaged, or a limit is
// passed.
QImage ReadJpeg(const QByteArray& bytes, QSize fit = {}, const JpegLimits& limits = {});
