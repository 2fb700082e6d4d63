// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// jpegblocks.cpp: coefficient arrays behind libjpeg's virtual-array methods. The methods run
// inside libjpeg and may leave through its error exit, a longjmp: they hold nothing that needs
// destroying.
#include "platform/picture/jpegblocks.h"

#include "platform/system/system.h"

#include <span>

#include <jerror.h>

namespace {

// Rows of blocks that share the memory of one when only the first coefficient is kept.
constexpr JDIMENSION SharingRows = sizeof(JBLOCK) / sizeof(JCOEF);

// A component's array as libjpeg's coefficient controller asks for it: whole MCUs of blocks.
JDIMENSION blocksAcross(const jpeg_component_info& component)
{
    const JDIMENSION h = JDIMENSION(component.h_samp_factor);
    return (component.width_in_blocks + h - 1) / h * h;
}

JDIMENSION blockRows(const jpeg_component_info& component)
{
    const JDIMENSION v = JDIMENSION(component.v_samp_factor);
    return (component.height_in_blocks + v - 1) / v * v;
}

} // namespace

bool (*BlockArraysMapped)(const std::vector<MappedArray>& arrays) = nullptr;

std::size_t BlockArrays::bytesFor(const jpeg_decompress_struct& cinfo)
{
    std::size_t bytes = 0;
    for (const jpeg_component_info& component :
         std::span(cinfo.comp_info, std::size_t(cinfo.num_components)))
        bytes += std::size_t(blocksAcross(component)) * blockRows(component) * sizeof(JBLOCK);
    return bytes;
}

void BlockArrays::takeOver(jpeg_decompress_struct& cinfo, std::bitset<MAX_COMPONENTS> firstOnly)
{
    cinfo_ = &cinfo;
    firstOnly_ = firstOnly;
    cinfo.client_data = this;
    realizeOwn_ = cinfo.mem->realize_virt_arrays;
    cinfo.mem->request_virt_barray = request;
    cinfo.mem->realize_virt_arrays = realize;
    cinfo.mem->access_virt_barray = access;
}

void BlockArrays::release()
{
    for (int i = 0; i < count_; ++i)
        if (arrays_[i].memory)
            UnmapBlock(arrays_[i].memory, arrays_[i].bytes);
    count_ = 0;
}

jvirt_barray_ptr BlockArrays::request(j_common_ptr cinfo, int pool, boolean,
                                      JDIMENSION blocksPerRow, JDIMENSION rows,
                                      JDIMENSION maxAccess)
{
    auto* self = static_cast<BlockArrays*>(cinfo->client_data);
    if (pool != JPOOL_IMAGE)
        ERREXIT1(cinfo, JERR_BAD_POOL_ID, pool);
    // One array a component: more would be libjpeg's own mistake.
    if (self->count_ == MAX_COMPONENTS)
        ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
    // The coefficient controller asks for the components' arrays in their order; one of
    // another size is none of them.
    const int c = self->count_;
    Array& array = self->arrays_[self->count_++];
    array = Array();
    array.blocksPerRow = blocksPerRow;
    array.rows = rows;
    array.maxAccess = maxAccess;
    array.firstOnly = c < self->cinfo_->num_components && self->firstOnly_[std::size_t(c)] &&
                      blocksPerRow == blocksAcross(self->cinfo_->comp_info[c]) &&
                      rows == blockRows(self->cinfo_->comp_info[c]);
    return reinterpret_cast<jvirt_barray_ptr>(&array);
}

void BlockArrays::realize(j_common_ptr cinfo)
{
    auto* self = static_cast<BlockArrays*>(cinfo->client_data);
    self->realizeOwn_(cinfo);
    for (int i = 0; i < self->count_; ++i) {
        Array& array = self->arrays_[i];
        if (array.rowStarts || array.rows == 0 || array.blocksPerRow == 0)
            continue;
        const std::size_t row = std::size_t(array.blocksPerRow) * sizeof(JBLOCK);
        // Shared rows: the last one's last block ends a block minus a coefficient past the
        // shared memory.
        const JDIMENSION sharing = array.firstOnly ? SharingRows : 1;
        const std::size_t held = (array.rows + sharing - 1) / sharing;
        array.bytes = row * held + (array.firstOnly ? sizeof(JBLOCK) : 0);
        // The block comes zeroed, as libjpeg wants it before the first scan.
        void* memory = MapZeroedBlock(array.bytes);
        if (!memory)
            ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 4);
        array.memory = memory;
        array.rowStarts = static_cast<JBLOCKARRAY>(
            (*cinfo->mem->alloc_small)(cinfo, JPOOL_IMAGE, sizeof(JBLOCKROW) * array.rows));
        auto* bytes = static_cast<unsigned char*>(array.memory);
        for (JDIMENSION r = 0; r < array.rows; ++r)
            array.rowStarts[r] = reinterpret_cast<JBLOCKROW>(bytes + row * (r / sharing) +
                                                             sizeof(JCOEF) * (r % sharing));
    }
    if (BlockArraysMapped) {
        std::vector<MappedArray> mapped;
        for (int i = 0; i < self->count_; ++i) {
            const Array& a = self->arrays_[i];
            mapped.push_back({a.memory, a.bytes, a.rowStarts, a.rows, a.blocksPerRow});
        }
        if (!BlockArraysMapped(mapped))
            ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
    }
}

JBLOCKARRAY BlockArrays::access(j_common_ptr cinfo, jvirt_barray_ptr pointer, JDIMENSION startRow,
                                JDIMENSION rows, boolean)
{
    const Array& array = *reinterpret_cast<const Array*>(pointer);
    if (!array.rowStarts || startRow > array.rows || rows > array.rows - startRow ||
        rows > array.maxAccess)
        ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
    return array.rowStarts + startRow;
}
