// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// jpegreader.cpp: the JPEG reader. libjpeg reports errors by calling error_exit, which must not
// return; it jumps back to a setjmp in a function whose frame holds nothing that needs
// destroying, and the error turns into an exception only after that.
#include "platform/jpegreader.h"

#include "platform/exception.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void errorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings (a corrupt but recoverable stream) are not errors; libjpeg's default prints them.
void outputMessage(j_common_ptr) {}

struct Decoder {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    bool created = false;
    bool heldWhole = false; // libjpeg keeps every coefficient of the picture while decoding
};

// The scale num/8 at which the picture still covers fit; libjpeg scales by eighths.
unsigned int scaleNum(JDIMENSION width, JDIMENSION height, QSize fit)
{
    if (fit.isEmpty())
        return 8;
    for (unsigned int num = 1; num < 8; ++num)
        if (std::uint64_t(width) * num >= 8u * unsigned(fit.width()) &&
            std::uint64_t(height) * num >= 8u * unsigned(fit.height()))
            return num;
    return 8;
}

// Each phase returns libjpeg's message number on failure, 0 on success.
int readHeader(Decoder& d, const unsigned char* data, unsigned long size, QSize fit,
               const JpegLimits& limits)
{
    d.cinfo.err = jpeg_std_error(&d.err.pub);
    d.err.pub.error_exit = errorExit;
    d.err.pub.output_message = outputMessage;
    if (setjmp(d.err.jump))
        return d.err.pub.msg_code;
    jpeg_create_decompress(&d.cinfo);
    d.created = true;
    d.cinfo.mem->max_memory_to_use = long(8 * limits.maxBufferedPixels) + (16L << 20);
    jpeg_mem_src(&d.cinfo, data, size);
    jpeg_read_header(&d.cinfo, TRUE);
    d.heldWhole = jpeg_has_multiple_scans(&d.cinfo);
    if (d.heldWhole &&
        qint64(d.cinfo.image_width) * d.cinfo.image_height > limits.maxBufferedPixels)
        return JERR_IMAGE_TOO_BIG;
    switch (d.cinfo.jpeg_color_space) {
    case JCS_CMYK:
    case JCS_YCCK:
        d.cinfo.out_color_space = JCS_CMYK;
        break;
    default:
        // Four bytes a pixel, as QImage::Format_RGB32 keeps them in memory.
        d.cinfo.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        break;
    }
    d.cinfo.scale_num = scaleNum(d.cinfo.image_width, d.cinfo.image_height, fit);
    d.cinfo.scale_denom = 8;
    jpeg_calc_output_dimensions(&d.cinfo);
    if (qint64(d.cinfo.output_width) * d.cinfo.output_height > limits.maxPixels)
        return JERR_IMAGE_TOO_BIG;
    return 0;
}

int readPixels(Decoder& d, unsigned char* bits, std::size_t bytesPerLine)
{
    if (setjmp(d.err.jump))
        return d.err.pub.msg_code;
    jpeg_start_decompress(&d.cinfo);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        JSAMPROW row = bits + bytesPerLine * d.cinfo.output_scanline;
        jpeg_read_scanlines(&d.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&d.cinfo);
    return 0;
}

void destroy(Decoder& d)
{
    if (d.created)
        jpeg_destroy_decompress(&d.cinfo);
#if defined(__GLIBC__)
    // Below glibc's mmap threshold, which rises to 32 MiB as large blocks are freed, libjpeg's
    // buffers come from the heap, and freed they stay resident: 25 MB after a 16-megapixel
    // progressive picture.
    if (d.heldWhole)
        malloc_trim(0);
#endif
}

[[noreturn]] void fail(int code)
{
    throw Exception(QStringLiteral("JPEG error #%1").arg(code));
}

// Adobe writes CMYK inverted; libjpeg hands it over as stored.
void cmykToRgb(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* px = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* cmyk = reinterpret_cast<const unsigned char*>(px);
        for (int x = 0; x < image.width(); ++x) {
            const int c = cmyk[4 * x], m = cmyk[4 * x + 1], yy = cmyk[4 * x + 2],
                      k = cmyk[4 * x + 3];
            px[x] = qRgb(c * k / 255, m * k / 255, yy * k / 255);
        }
    }
}

} // namespace

QImage ReadJpeg(const QByteArray& bytes, QSize fit, const JpegLimits& limits)
{
    Decoder d;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<unsigned long>(bytes.size());
    if (const int code = readHeader(d, data, size, fit, limits)) {
        destroy(d);
        fail(code);
    }
    QImage image(int(d.cinfo.output_width), int(d.cinfo.output_height), QImage::Format_RGB32);
    if (image.isNull()) {
        destroy(d);
        fail(JERR_OUT_OF_MEMORY);
    }
    const int code = readPixels(d, image.bits(), std::size_t(image.bytesPerLine()));
    const bool cmyk = d.cinfo.out_color_space == JCS_CMYK;
    destroy(d);
    if (code)
        fail(code);
    if (cmyk)
        cmykToRgb(image);
    return image;
}
