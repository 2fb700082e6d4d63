// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// jpegblocks.cpp: coefficient arrays behind libjpeg's virtual-array methods. The methods run
// inside libjpeg and may leave through its error exit, a longjmp: they hold nothing that needs
// destroying.
#include "platform/jpegblocks.h"

#include "platform/system.h"

#include <jerror.h>

std::size_t BlockArrays::bytesFor(const jpeg_decompress_struct& cinfo)
{
    // As libjpeg's coefficient controller asks for them: whole MCUs of blocks.
    std::size_t bytes = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& component = cinfo.comp_info[c];
        const std::size_t h = std::size_t(component.h_samp_factor);
        const std::size_t v = std::size_t(component.v_samp_factor);
        bytes += (component.width_in_blocks + h - 1) / h * h *
                 ((component.height_in_blocks + v - 1) / v * v) * sizeof(JBLOCK);
    }
    return bytes;
}

void BlockArrays::takeOver(jpeg_decompress_struct& cinfo)
{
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
    Array& array = self->arrays_[self->count_++];
    array = Array();
    array.blocksPerRow = blocksPerRow;
    array.rows = rows;
    array.maxAccess = maxAccess;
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
        array.bytes = row * array.rows;
        // The block comes zeroed, as libjpeg wants it before the first scan.
        void* memory = MapZeroedBlock(array.bytes);
        if (!memory)
            ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 4);
        array.memory = memory;
        array.rowStarts = static_cast<JBLOCKARRAY>(
            (*cinfo->mem->alloc_small)(cinfo, JPOOL_IMAGE, sizeof(JBLOCKROW) * array.rows));
        auto* bytes = static_cast<unsigned char*>(array.memory);
        for (JDIMENSION r = 0; r < array.rows; ++r)
            array.rowStarts[r] = reinterpret_cast<JBLOCKROW>(bytes + row * r);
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
