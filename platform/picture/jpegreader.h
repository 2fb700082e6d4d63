// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// jpegreader.h: the JPEG reader, decoding through libjpeg.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

struct JpegLimits {
    // A small file may claim a huge picture. The decoded picture, after scaling, may have at most
    // maxPixels pixels.
    qint64 maxPixels = 4'000'000;
    // A progressive or multi-scan picture is held whole by libjpeg while it decodes, as 2-byte
    // DCT coefficients at full size whatever the scale: such a picture may have at most this many
    // pixels of its own, more than all but medium-format cameras take. Its header is checked
    // before any decoding.
    // libjpeg's working memory follows from it: four components at full size, 8 bytes a pixel,
    // and room for its row buffers.
    qint64 maxBufferedPixels = 64'000'000;
};

// Which scans of a progressive picture libjpeg decodes. At its smallest scale most of them reach
// no pixel: Needed leaves those out where the file allows it; Every, the reference, decodes all.
enum class JpegScans { Needed, Every };

// Decodes the whole picture. When fit is given, libjpeg scales it down while decoding, to the
// smallest of its scales that still covers fit. Throws Exception("JPEG error #<n>"), n being
// libjpeg's message number, when the bytes are not a JPEG, its data is damaged, or a limit is
// passed (JERR_IMAGE_TOO_BIG for a pixel limit). The working memory of a picture held whole is
// given back to the system before it returns. The pixels and the error are the same for either
// kind of scans, but for memory that runs short: JERR_OUT_OF_MEMORY is what that decode had.
QImage ReadJpeg(const QByteArray& bytes, QSize fit = {}, const JpegLimits& limits = {},
                JpegScans scans = JpegScans::Needed);

// What the last ReadJpeg did, for tests and benchmarks.
struct JpegReadStats {
    int scansLeftOut = 0; // in the decode that gave the picture or the error
    // The decode without those scans failed, and the whole file was decoded after it.
    bool decodedAgain = false;
};
const JpegReadStats& LastJpegReadStats();
