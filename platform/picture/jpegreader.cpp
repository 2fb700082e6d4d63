// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// jpegreader.cpp: the JPEG reader. libjpeg reports errors by calling error_exit, which must not
// return; it jumps back to a setjmp in a function whose frame holds nothing that needs
// destroying, and the error turns into an exception only after that.
#include "platform/picture/jpegreader.h"

#include "platform/components/exception.h"
#include "platform/picture/jpegblocks.h"
#include "platform/picture/jpegscans.h"
#include "platform/system/system.h"

#include <algorithm>
#include <bitset>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include <QtGlobal>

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

// Hands libjpeg the parts of the file it needs, one after the other, as if they were the file.
struct PartSource {
    jpeg_source_mgr pub;
    const unsigned char* data = nullptr;
    std::vector<ByteRange> parts;
    std::size_t next = 0; // the part to hand over next
};

void noSourceAction(j_decompress_ptr) {}

boolean fillFromParts(j_decompress_ptr cinfo)
{
    auto* source = reinterpret_cast<PartSource*>(cinfo->src);
    while (source->next < source->parts.size()) {
        const ByteRange part = source->parts[source->next++];
        if (part.end == part.begin)
            continue;
        source->pub.next_input_byte = source->data + part.begin;
        source->pub.bytes_in_buffer = part.end - part.begin;
        return TRUE;
    }
    // Past the end, as jpeg_mem_src does: a warning and an end marker.
    static const JOCTET end[] = {0xFF, JPEG_EOI};
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source->pub.next_input_byte = end;
    source->pub.bytes_in_buffer = sizeof end;
    return TRUE;
}

void skipInParts(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr& source = *cinfo->src;
    while (std::size_t(count) > source.bytes_in_buffer) {
        count -= long(source.bytes_in_buffer);
        fillFromParts(cinfo);
    }
    source.next_input_byte += count;
    source.bytes_in_buffer -= std::size_t(count);
}

struct Decoder {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    bool created = false;
    bool heldWhole = false; // libjpeg keeps every coefficient of the picture while decoding
    PartSource parts;
    BlockArrays blocks;
};

JpegReadStats stats;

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

bool dcOnly(const jpeg_component_info& component)
{
#if JPEG_LIB_VERSION >= 70
    return component.DCT_h_scaled_size == 1 && component.DCT_v_scaled_size == 1;
#else
    return component.DCT_scaled_size == 1;
#endif
}

// Once the header is read, has libjpeg read on from the parts of the file that reach a pixel at
// the chosen scale; returns how many scans it leaves out.
int leaveOutScans(Decoder& d, const unsigned char* data, std::size_t size)
{
    if (!d.cinfo.progressive_mode)
        return 0;
    JpegFrame frame;
    frame.arithmetic = d.cinfo.arith_code;
    frame.components = d.cinfo.num_components;
    for (int c = 0; c < std::min(frame.components, JpegFrame::MaxAddressed); ++c) {
        frame.ids[c] = d.cinfo.comp_info[c].component_id;
        frame.dcOnly[c] = dcOnly(d.cinfo.comp_info[c]);
    }
    NeededParts needed = PartsNeeded(data, size, frame);
    if (needed.parts.empty())
        return 0;
    // libjpeg has read up to the first scan's coded data, which is a DC scan's and so kept.
    const auto next = reinterpret_cast<std::uintptr_t>(d.cinfo.src->next_input_byte);
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Unsigned: a place before the data is far past it.
    const std::size_t at = next - start;
    if (at >= needed.parts.front().end)
        return 0;
    PartSource& source = d.parts;
    source.data = data;
    source.parts = std::move(needed.parts);
    source.next = 1;
    source.pub.next_input_byte = data + at;
    source.pub.bytes_in_buffer = source.parts.front().end - at;
    source.pub.init_source = noSourceAction;
    source.pub.fill_input_buffer = fillFromParts;
    source.pub.skip_input_data = skipInParts;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = noSourceAction;
    d.cinfo.src = &source.pub;
    // Smoothing would guess the missing AC coefficients from the DC ones; with all of them
    // present, the full decode does not smooth either.
    d.cinfo.do_block_smoothing = FALSE;
    // Well within the bound on working memory, libjpeg's own arrays would fit as well: the
    // outcome is the same either way. Of a component whose AC scans are all left out, libjpeg
    // touches only the DC coefficients.
    std::bitset<MAX_COMPONENTS> firstOnly;
    for (int c = 0; c < std::min(frame.components, JpegFrame::MaxAddressed); ++c)
        firstOnly[std::size_t(c)] = frame.dcOnly[c];
    if (BlockArrays::bytesFor(d.cinfo) + (16u << 20) <= std::size_t(d.cinfo.mem->max_memory_to_use))
        d.blocks.takeOver(d.cinfo, firstOnly);
    return needed.scansLeftOut;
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
    d.blocks.release();
    // libjpeg's buffers for a picture held whole would otherwise stay resident with glibc: 25 MB
    // after a 16-megapixel progressive picture.
    if (d.heldWhole)
        ReturnFreedHeapMemory();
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

// The picture of a decoder whose header is read, or libjpeg's message number; the decoder is
// destroyed.
int readPicture(Decoder& d, QImage& image, bool& cmyk)
{
    image = QImage(int(d.cinfo.output_width), int(d.cinfo.output_height), QImage::Format_RGB32);
    const int code = image.isNull()
                         ? JERR_OUT_OF_MEMORY
                         : readPixels(d, image.bits(), std::size_t(image.bytesPerLine()));
    cmyk = d.cinfo.out_color_space == JCS_CMYK;
    destroy(d);
    return code;
}

} // namespace

QImage ReadJpeg(const QByteArray& bytes, QSize fit, const JpegLimits& limits, JpegScans scans)
{
    stats = {};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<unsigned long>(bytes.size());
    QImage image;
    bool cmyk = false;
    int code = 0;
    {
        Decoder d;
        code = readHeader(d, data, size, fit, limits);
        if (code) {
            destroy(d);
            fail(code);
        }
        if (scans == JpegScans::Needed)
            stats.scansLeftOut = leaveOutScans(d, data, size);
        code = readPicture(d, image, cmyk);
    }
    // Whatever went wrong without the scans left out, the whole file tells its own outcome; but
    // memory that was short is no fault of the file, and the whole file needs the same arrays.
    if (code && code != JERR_OUT_OF_MEMORY && stats.scansLeftOut > 0) {
        stats = {0, true};
        image = QImage();
        Decoder d;
        code = readHeader(d, data, size, fit, limits);
        if (code)
            destroy(d);
        else
            code = readPicture(d, image, cmyk);
    }
    if (code)
        fail(code);
    if (cmyk)
        cmykToRgb(image);
    return image;
}

const JpegReadStats& LastJpegReadStats()
{
    return stats;
}
