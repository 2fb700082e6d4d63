// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// system.cpp: X11, Wayland and other desktops, where the environment names the display and a
// program started from a terminal writes to it.
#include "platform/system.h"

bool SystemAlwaysHasDisplay()
{
    return false;
}

void AttachStartingConsole() {}
