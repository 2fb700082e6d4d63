// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// fuzz_jpeg.cpp: the JPEG reader on any bytes, as the plates load it and at full size: it
// decodes within its limits or throws its error, and never reads or writes out of bounds.
#include "platform/exception.h"
#include "platform/jpegreader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // Pictures held whole are refused beyond a small size, so that the fuzzer spends its time on
    // the decoder rather than on zeroing huge coefficient buffers; the refusal is still reached.
    JpegLimits limits;
    limits.maxBufferedPixels = 4'000'000;
    for (const QSize fit : {QSize(253, 30), QSize()}) {
        try {
            const QImage image = ReadJpeg(bytes, fit, limits);
            if (image.isNull() || qint64(image.width()) * image.height() > limits.maxPixels)
                std::abort();
        } catch (const Exception& e) {
            if (!e.message().startsWith(QStringLiteral("JPEG error #")))
                std::abort();
        }
    }
    return 0;
}
