// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// system_windows.cpp: Windows, where there is always a desktop, a windowed program started from a
// console must attach to it to print there, and memory is mapped with VirtualAlloc.
#include "platform/system.h"

#include <cstdint>
#include <cstdio>
#include <iostream>

#include <windows.h>

namespace {

// A handle inherited from a redirection or a pipe is a file of some type.
bool connected(DWORD stream)
{
    const HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

std::size_t largestBlock = SIZE_MAX; // for tests

} // namespace

bool SystemAlwaysHasDisplay()
{
    return true;
}

void AttachStartingConsole()
{
    const bool out = connected(STD_OUTPUT_HANDLE);
    const bool err = connected(STD_ERROR_HANDLE);
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // The C++ streams write through these, so they follow.
    if (!out && std::freopen("CONOUT$", "w", stdout))
        std::cout.clear();
    if (!err && std::freopen("CONOUT$", "w", stderr))
        std::cerr.clear();
}

void LimitBlockMapsForTests(std::size_t bytes)
{
    largestBlock = bytes;
}

void* MapZeroedBlock(std::size_t bytes)
{
    // Committed pages come zeroed.
    return bytes <= largestBlock
               ? VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)
               : nullptr;
}

void UnmapBlock(void* block, std::size_t)
{
    VirtualFree(block, 0, MEM_RELEASE);
}

// The Windows heap gives large freed blocks back by itself.
void ReturnFreedHeapMemory() {}
