// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// jpegblocks.h: libjpeg's coefficient arrays for a picture it holds whole, in memory mapped for
// them alone.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

// libjpeg allocates the arrays from the heap and zeroes them, which faults every page of them
// in, one at a time: on a virtual machine that is most of the time a progressive picture takes
// at the smallest scale. Here they are mapped at once, in large pages where the system has them,
// and come zeroed by the system. Nothing but the memory differs: libjpeg stores and reads the
// same coefficients.
//
// A component whose AC scans are left out because no pixel needs them (jpegscans.h) has only
// each block's first coefficient written and read: libjpeg's DC scans set it and the 1 x 1
// inverse DCT reads it. libjpeg steps through a row of blocks a whole block at a time, but the
// rows are this object's: 64 rows share the memory of one, each a coefficient further on, and
// the array takes a 64th of libjpeg's.
class BlockArrays {
public:
    BlockArrays() = default;
    ~BlockArrays() { release(); }
    BlockArrays(const BlockArrays&) = delete;
    BlockArrays& operator=(const BlockArrays&) = delete;

    // The coefficient arrays of the picture whose header cinfo has read, in bytes.
    static std::size_t bytesFor(const jpeg_decompress_struct& cinfo);

    // From here on, libjpeg asks this object for the arrays of cinfo; before
    // jpeg_start_decompress, with cinfo->client_data pointing at it. firstOnly: the components
    // of which libjpeg touches only each block's first coefficient.
    void takeOver(jpeg_decompress_struct& cinfo, std::bitset<MAX_COMPONENTS> firstOnly);
    // Unmaps them: after jpeg_destroy_decompress.
    void release();

private:
    struct Array {
        JDIMENSION blocksPerRow = 0;
        JDIMENSION rows = 0;
        JDIMENSION maxAccess = 0;
        bool firstOnly = false; // rows share memory, each a coefficient further on
        void* memory = nullptr;
        std::size_t bytes = 0;
        JBLOCKARRAY rowStarts = nullptr; // in libjpeg's image pool
    };

    static jvirt_barray_ptr request(j_common_ptr cinfo, int pool, boolean preZero,
                                    JDIMENSION blocksPerRow, JDIMENSION rows, JDIMENSION maxAccess);
    static void realize(j_common_ptr cinfo);
    static JBLOCKARRAY access(j_common_ptr cinfo, jvirt_barray_ptr array, JDIMENSION startRow,
                              JDIMENSION rows, boolean writable);

    Array arrays_[MAX_COMPONENTS];
    int count_ = 0;
    const jpeg_decompress_struct* cinfo_ = nullptr;
    std::bitset<MAX_COMPONENTS> firstOnly_;
    void (*realizeOwn_)(j_common_ptr) = nullptr; // libjpeg's, for the arrays it keeps itself
};

// For tests: what was mapped for a component, and where libjpeg finds each row of its blocks.
struct MappedArray {
    const void* memory = nullptr;
    std::size_t bytes = 0;
    JBLOCKARRAY rows = nullptr;
    JDIMENSION rowCount = 0;
    JDIMENSION blocksPerRow = 0;
};
// For tests: when set, called once the arrays are mapped and before libjpeg reads a scan, with
// each component's, in the frame's order. When it returns false the decode stops there with
// libjpeg's JERR_BAD_VIRTUAL_ACCESS, before arrays it finds wrong are written.
extern bool (*BlockArraysMapped)(const std::vector<MappedArray>& arrays);
