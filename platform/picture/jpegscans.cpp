// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// jpegscans.cpp: reading a progressive JPEG file segment by segment, without decoding it, to
// tell the scans no pixel needs. What it accepts follows libjpeg's own checks; anything else
// leaves the file whole.
#include "platform/picture/jpegscans.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

namespace {

constexpr int Coefficients = 64;
constexpr int HuffmanTables = 4;

enum Marker : unsigned {
    SOF2 = 0xC2,
    DHT = 0xC4,
    SOF10 = 0xCA,
    DAC = 0xCC,
    RST0 = 0xD0,
    RST7 = 0xD7,
    SOI = 0xD8,
    EOI = 0xD9,
    SOS = 0xDA,
    DQT = 0xDB,
    DRI = 0xDD,
    APP0 = 0xE0,
    APP15 = 0xEF,
    COM = 0xFE,
};

// Whether the code lengths make a Huffman code libjpeg accepts: none of all ones, as
// jpeg_make_d_derived_tbl checks before any scan uses the table. Its other check, of no more than
// 256 codes, readHuffmanTables makes of every table.
bool isHuffmanCode(const unsigned char* counts)
{
    std::uint32_t code = 0;
    for (int length = 1; length <= 16; ++length) {
        code += counts[length - 1];
        if (code >= std::uint32_t(1) << length)
            return false;
        code <<= 1;
    }
    return true;
}

// A DHT segment's tables, as libjpeg's get_dht reads them; false where it would stop with an
// error. Only the AC tables matter to a left-out scan.
bool readHuffmanTables(const unsigned char* p, std::size_t length,
                       std::array<bool, HuffmanTables>& acUsable)
{
    while (length > 16) {
        const unsigned index = p[0];
        unsigned count = 0;
        for (int i = 1; i <= 16; ++i)
            count += p[i];
        const bool usable = isHuffmanCode(p + 1);
        p += 17;
        length -= 17;
        if (count > 256 || count > length)
            return false;
        p += count;
        length -= count;
        const unsigned table = index & 0x10 ? index - 0x10 : index;
        if (table >= HuffmanTables)
            return false;
        if (index & 0x10)
            acUsable[table] = usable;
    }
    return length == 0;
}

class Reader {
public:
    Reader(const unsigned char* data, std::size_t size, const JpegFrame& frame)
        : data_(data), size_(size), frame_(frame)
    {
        for (auto& component : bits_)
            component.fill(-1);
        parts_.push_back({0, 0});
    }

    NeededParts parts()
    {
        if (!read() || leftOut_ == 0 || !complete())
            return {};
        return {std::move(parts_), leftOut_};
    }

private:
    bool read()
    {
        if (size_ < 2 || data_[0] != 0xFF || data_[1] != SOI)
            return false;
        at_ = 2;
        bool sawFrame = false;
        for (;;) {
            const std::size_t start = at_;
            // Fill bytes may stand before a marker; anything else there is damage.
            if (at_ >= size_ || data_[at_] != 0xFF)
                return false;
            while (at_ < size_ && data_[at_] == 0xFF)
                ++at_;
            if (at_ >= size_)
                return false;
            const unsigned marker = data_[at_++];
            if (marker == EOI) {
                parts_.back().end = at_;
                return true;
            }
            if (size_ - at_ < 2)
                return false;
            const std::size_t length = std::size_t(data_[at_]) << 8 | data_[at_ + 1];
            if (length < 2 || size_ - at_ < length)
                return false;
            const unsigned char* body = data_ + at_ + 2;
            const std::size_t bodyLength = length - 2;
            at_ += length;
            switch (marker) {
            case SOF2:
            case SOF10:
                if (sawFrame)
                    return false;
                sawFrame = true;
                break;
            case DHT:
                if (!readHuffmanTables(body, bodyLength, acUsable_))
                    return false;
                break;
            case DAC:
            case DQT:
            case DRI:
            case COM:
                break;
            case SOS:
                if (!sawFrame || !readScan(start, body, bodyLength))
                    return false;
                break;
            default:
                if (marker < APP0 || marker > APP15)
                    return false;
                break;
            }
        }
    }

    // The scan whose header is body; its coded data follows up to the next marker.
    bool readScan(std::size_t start, const unsigned char* body, std::size_t length)
    {
        const unsigned n = body[0];
        if (n < 1 || n > JpegFrame::MaxAddressed || length != 4 + 2 * std::size_t(n))
            return false;
        int components[JpegFrame::MaxAddressed];
        unsigned acTable = 0;
        for (unsigned i = 0; i < n; ++i) {
            const int c = indexOf(body[1 + 2 * i]);
            // The standard orders a scan's components as the frame does; libjpeg's look-up is
            // only sure to agree with that order.
            if (c < 0 || (i > 0 && c <= components[i - 1]))
                return false;
            components[i] = c;
            acTable = body[2 + 2 * i] & 15;
        }
        const unsigned ss = body[1 + 2 * n], se = body[2 + 2 * n];
        const unsigned ah = body[3 + 2 * n] >> 4, al = body[3 + 2 * n] & 15;
        // libjpeg's checks of a progressive scan, which end its decoding with an error.
        const bool dc = ss == 0;
        if ((dc ? se != 0 : se < ss || se >= Coefficients || n != 1) || (ah != 0 && al != ah - 1) ||
            al > 13)
            return false;
        // An AC scan before its component's first DC scan is out of order.
        if (!dc && bits_[components[0]][0] < 0)
            return false;
        for (const int c : std::span(components, n))
            for (unsigned k = ss; k <= se; ++k)
                bits_[c][k] = int(al);

        const std::size_t end = scanEnd();
        if (end == 0)
            return false;
        if (!dc && frame_.dcOnly[components[0]]) {
            if (!frame_.arithmetic && (acTable >= HuffmanTables || !acUsable_[acTable]))
                return false;
            if (++leftOut_ > MaxScansLeftOut)
                return false;
            if (parts_.back().begin == start) {
                parts_.back().begin = end;
            } else {
                parts_.back().end = start;
                parts_.push_back({end, 0});
            }
        }
        at_ = end;
        return true;
    }

    // Where the coded data from here ends: at the marker that follows it, its fill bytes
    // included. Stuffed zeros and restart markers belong to the data. 0 when the file ends first.
    std::size_t scanEnd() const
    {
        std::size_t at = at_;
        for (;;) {
            const void* ff = std::memchr(data_ + at, 0xFF, size_ - at);
            if (!ff)
                return 0;
            const std::size_t marker = std::size_t(static_cast<const unsigned char*>(ff) - data_);
            at = marker + 1;
            while (at < size_ && data_[at] == 0xFF)
                ++at;
            if (at >= size_)
                return 0;
            const unsigned code = data_[at];
            if (code != 0 && (code < RST0 || code > RST7))
                return marker;
            ++at;
        }
    }

    // The component a scan names by its id, as libjpeg looks it up; -1 for none.
    int indexOf(int id) const
    {
        const int addressed = std::min(frame_.components, JpegFrame::MaxAddressed);
        for (int c = 0; c < addressed; ++c)
            if (frame_.ids[c] == id)
                return c;
        return -1;
    }

    // Whether every coefficient of every component has all its bits at the end. libjpeg's full
    // decode smooths blocks when some have not, and the smoothing reads the AC coefficients.
    bool complete() const
    {
        if (frame_.components > JpegFrame::MaxAddressed)
            return false;
        for (int c = 0; c < frame_.components; ++c)
            for (const int bits : bits_[c])
                if (bits != 0)
                    return false;
        return true;
    }

    const unsigned char* data_;
    std::size_t size_;
    const JpegFrame& frame_;
    std::size_t at_ = 0;
    // libjpeg's progression status: the point transform of each coefficient's last scan, -1
    // before its first.
    std::array<std::array<int, Coefficients>, JpegFrame::MaxAddressed> bits_;
    std::array<bool, HuffmanTables> acUsable_ = {};
    std::vector<ByteRange> parts_;
    int leftOut_ = 0;
};

} // namespace

NeededParts PartsNeeded(const unsigned char* data, std::size_t size, const JpegFrame& frame)
{
    bool any = false;
    for (const bool dcOnly : frame.dcOnly)
        any |= dcOnly;
    if (!any)
        return {};
    return Reader(data, size, frame).parts();
}
