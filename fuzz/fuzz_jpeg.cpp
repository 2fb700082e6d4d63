// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// fuzz_jpeg.cpp: the JPEG reader on any bytes, as the plates load it, at an eighth and at full
// size: it decodes within its limits or throws its error, never reads or writes out of bounds,
// and leaving out the scans no pixel needs changes neither the pixels nor the error.
#include "platform/components/exception.h"
#include "platform/picture/jpegreader.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct Outcome {
    QImage image;
    QString error;
};

Outcome read(const QByteArray& bytes, QSize fit, const JpegLimits& limits, JpegScans scans)
{
    Outcome outcome;
    try {
        outcome.image = ReadJpeg(bytes, fit, limits, scans);
        if (outcome.image.isNull() ||
            qint64(outcome.image.width()) * outcome.image.height() > limits.maxPixels)
            std::abort();
    } catch (const Exception& e) {
        outcome.error = e.message();
        if (!outcome.error.startsWith(QStringLiteral("JPEG error #")))
            std::abort();
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // Pictures held whole are refused beyond a small size, so that the fuzzer spends its time on
    // the decoder rather than on zeroing huge coefficient buffers; the refusal is still reached.
    JpegLimits limits;
    limits.maxBufferedPixels = 4'000'000;
    // The widest plate takes an eighth of a picture 2024 pixels wide, 1 x 1 of one 8 wide.
    for (const QSize fit : {QSize(253, 30), QSize(1, 1), QSize()}) {
        const Outcome needed = read(bytes, fit, limits, JpegScans::Needed);
        if (fit.isEmpty())
            continue;
        const Outcome every = read(bytes, fit, limits, JpegScans::Every);
        if (needed.error != every.error || needed.image != every.image)
            std::abort();
    }
    return 0;
}
