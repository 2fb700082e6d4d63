// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// jpegscans.h: the parts of a progressive JPEG file that libjpeg needs for a scaled-down picture.
#pragma once

#include <cstddef>
#include <vector>

struct ByteRange {
    std::size_t begin = 0;
    std::size_t end = 0; // one past the last byte
};

// What the frame header and the chosen scale tell of the components that scans refer to.
// libjpeg finds a scan's components among the frame's first four only.
struct JpegFrame {
    static constexpr int MaxAddressed = 4;
    bool arithmetic = false;
    int components = 0; // in the frame, also those past the first four
    int ids[MaxAddressed] = {};
    // libjpeg computes the component at this scale from each block's DC coefficient alone (its
    // scaled DCT size is 1), so none of its AC coefficients reaches a pixel.
    bool dcOnly[MaxAddressed] = {};
};

// No encoder writes more scans than this; a file with more to leave out is decoded whole.
constexpr int MaxScansLeftOut = 256;

struct NeededParts {
    std::vector<ByteRange> parts;
    int scansLeftOut = 0;
};

// The parts of a progressive file, in order, that decode to the same pixels as the whole file
// when libjpeg's block smoothing is off: every marker and segment but the AC scans of dcOnly
// components, each from its start-of-scan marker up to the next marker. No parts when nothing
// can be left out, and none unless the file reads cleanly from its start marker to its end
// marker, each AC scan after a DC scan of its component, every left-out scan one that libjpeg
// would decode without an error, and every coefficient complete at the end (else libjpeg's full
// decode would smooth the blocks). Time grows with size linearly; memory does not.
NeededParts PartsNeeded(const unsigned char* data, std::size_t size, const JpegFrame& frame);
