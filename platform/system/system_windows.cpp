// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// system_windows.cpp: Windows, where there is always a desktop, a windowed program started from a
// console must attach to it to print there, the program's window asks for its own frame, and
// memory is mapped with VirtualAlloc.
#include "platform/system/system.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>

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

bool SystemWaitsForModalBoxes()
{
    return true;
}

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

void MarkProgramRunning()
{
    // Named in the global namespace, so that an installer run by another user sees it too; the
    // handle stays open until the process ends. The installer names it as well.
    CreateMutexW(nullptr, FALSE, L"Global\\ZarnTower-running");
}

namespace {

// Qt gives its top-level windows a popup's style, whose size Windows does not hold to the
// window's own limits as it does an ordinary window's, maximised or not; and it puts a window it
// has not shown yet a few pixels off the place asked for. The window's own messages keep it as
// its layout has it, and first show it whole on the work area of its monitor, in device pixels.
class FixedFrame : public QObject, public QAbstractNativeEventFilter {
public:
    FixedFrame(QWidget* window, QPoint outer)
        : QObject(window), window_(HWND(window->winId())),
          outer_(outer * window->devicePixelRatioF())
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
    {
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->hwnd != window_)
            return false;
        if (msg->message == WM_WINDOWPOSCHANGING)
            holdPosition(*reinterpret_cast<WINDOWPOS*>(msg->lParam));
        return false;
    }

private:
    void holdPosition(WINDOWPOS& position)
    {
        // Another program may still ask a window without a maximise box to maximise, by
        // ShowWindow or by WM_SYSCOMMAND, which goes through ShowWindow. It marks the window
        // maximised before it moves it: the mark goes again, and the window stays where and as
        // large as it was, with its frame redrawn as a restored one's.
        if (IsZoomed(window_)) {
            SetWindowLongPtrW(window_, GWL_STYLE,
                              GetWindowLongPtrW(window_, GWL_STYLE) & ~LONG_PTR(WS_MAXIMIZE));
            position.flags |= SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED;
            return;
        }
        if (!(position.flags & SWP_NOSIZE)) {
            // What Qt answers for the window's limits, at the pixel density it has now.
            MINMAXINFO limits{};
            limits.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK),
                                     GetSystemMetrics(SM_CYMAXTRACK)};
            SendMessageW(window_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
            position.cx =
                std::clamp<int>(position.cx, limits.ptMinTrackSize.x,
                                std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
            position.cy =
                std::clamp<int>(position.cy, limits.ptMinTrackSize.y,
                                std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
        }
        if (shown_)
            return;
        RECT outer{};
        GetWindowRect(window_, &outer);
        const QSize size = position.flags & SWP_NOSIZE
                               ? QSize(outer.right - outer.left, outer.bottom - outer.top)
                               : QSize(position.cx, position.cy);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromPoint({outer_.x(), outer_.y()}, MONITOR_DEFAULTTOPRIMARY),
                        &monitor);
        const RECT& work = monitor.rcWork;
        const QPoint place =
            WholeOnArea(QRect(outer_, size),
                        QRect(work.left, work.top, work.right - work.left, work.bottom - work.top));
        position.x = place.x();
        position.y = place.y();
        position.flags &= ~UINT(SWP_NOMOVE);
        if (position.flags & SWP_SHOWWINDOW)
            shown_ = true;
    }

    HWND window_;
    QPoint outer_;
    bool shown_ = false; // from then on the player places the window
};

} // namespace

void SetFixedFrame(QWidget* window, QPoint outer)
{
    // Without it Qt gives a window of fixed size a sizing border and a maximise box.
    window->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    window->move(outer);
    new FixedFrame(window, outer);
}

bool SliderUpKeysMoveToMinimum()
{
    return true;
}

// Windows gives a window its frame as it is created, from its style, and Qt reads it then.
QMargins DialogFrameMargins(const QWidget* dialog)
{
    const QRect frame = dialog->frameGeometry();
    const QRect client = dialog->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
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
    // The icon, up to three boxes (a window manager under wine draws its own), the frame on either
    // side, and space between.
    const int pixels = extent.cx + GetSystemMetrics(SM_CXSMICON) + 3 * metrics.iCaptionWidth +
                       4 * GetSystemMetrics(SM_CXFIXEDFRAME) + 32;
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
