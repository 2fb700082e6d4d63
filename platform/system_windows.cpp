// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// system_windows.cpp: Windows, where there is always a desktop, a windowed program started from a
// console must attach to it to print there, the program's window asks for its own frame, and
// memory is mapped with VirtualAlloc.
#include "platform/system.h"

#include <QGuiApplication>
#include <QWidget>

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

// Without it Qt gives a window of fixed size a sizing border and a maximise box all the same.
Qt::WindowFlags FixedFrameHints()
{
    return Qt::MSWindowsFixedSizeDialogHint;
}

void PlaceWindowFrame(QWidget* window, QPoint outer)
{
    // Before the window exists Qt does not know its frame.
    window->winId();
    window->move(outer);
}

int CaptionFrameWidth(const QString& caption)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return 0;
    SIZE extent{};
    if (HDC dc = GetDC(nullptr)) {
        const HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
        const HGDIOBJ old = SelectObject(dc, font);
        GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(caption.utf16()), int(caption.size()),
                              &extent);
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(nullptr, dc);
    }
    // The icon, the close box, the frame on either side, and space between.
    const int pixels = extent.cx + GetSystemMetrics(SM_CXSMICON) + 2 * metrics.iCaptionWidth +
                       4 * GetSystemMetrics(SM_CXFIXEDFRAME) + 16;
    // The system's metrics are device pixels, the window's sizes Qt's.
    return int(pixels / qGuiApp->devicePixelRatio() + 0.5);
}

CommandLineHelp SystemCommandLineHelp()
{
    return {"ZarnTower.exe",
            "The plates show the picture Zarn.jpg from the folder the game is started\n"
            "in; its Start menu shortcut starts it in its own folder.\n",
            "See README.txt beside ZarnTower.exe.\n"};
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
