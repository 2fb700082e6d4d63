// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// system.h: the little that differs between the systems the game runs on.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

#include <algorithm>
#include <cstddef>

class QWidget;

// Whether every program here has a screen to open its windows on, so that the environment need
// not name a display.
bool SystemAlwaysHasDisplay();

// Whether a handler may wait inside an event for a modal box to be closed, the program's events
// going on meanwhile; where it may not, a box is shown and the handler goes on at once.
bool SystemWaitsForModalBoxes();

// Lets what the program prints reach the console it was started from, where a windowed program
// is given none of its own; where output goes somewhere already, it stays there.
void AttachStartingConsole();

// Lets the system's installer and uninstaller see, for as long as the program runs, that it
// runs: they ask the player to close it rather than fail on its files in use.
void MarkProgramRunning();

// Memory of its own for one large block, zeroed, in large pages where the system has them and
// with its pages in place at once; null when there is none. Given back with UnmapBlock.
void* MapZeroedBlock(std::size_t bytes);
void UnmapBlock(void* block, std::size_t bytes);
// For tests alone: from here on MapZeroedBlock maps no block larger than bytes, as where the
// system has no memory left to map; SIZE_MAX lifts the bound.
void LimitBlockMapsForTests(std::size_t bytes);

// Hands memory the heap keeps after large blocks were freed back to the system, where the heap
// would keep it resident.
void ReturnFreedHeapMemory();

// Gives a top-level window that cannot be resized the system's fixed frame, before the window is
// first shown. When shown, the frame's outer edge is at outer, or as near it as puts the whole
// frame on the work area of the screen there (WholeOnArea).
void SetFixedFrame(QWidget* window, QPoint outer);

// The top-left of a frame moved as little as puts it whole on area; one larger than area has its
// top-left at area's. The same rule on every system, in the system's own pixels.
inline QPoint WholeOnArea(const QRect& frame, const QRect& area)
{
    const auto fit = [](int at, int length, int start, int room) {
        return std::max(start, std::min(at, start + room - length));
    };
    return {fit(frame.x(), frame.width(), area.x(), area.width()),
            fit(frame.y(), frame.height(), area.y(), area.height())};
}

// Whether Up and PageUp move a horizontal slider towards its minimum and Down and PageDown
// towards its maximum, as the system's own sliders do; Qt's own move it the other way.
bool SliderUpKeysMoveToMinimum();

// The frame the system puts around dialog, a top-level window owned by another, as it will be
// once dialog is on the screen; known before it is first shown.
QMargins DialogFrameMargins(const QWidget* dialog);

// How wide a window must be for its title bar to show caption whole, beside the icon and the
// buttons the system draws there.
int CaptionFrameWidth(const QString& caption);

// What --help says that differs between systems: the command, where the picture comes from, and
// where to read more; each part but the command ends with a line break.
struct CommandLineHelp {
    const char* command;
    const char* picture;
    const char* more;
};
CommandLineHelp SystemCommandLineHelp();
