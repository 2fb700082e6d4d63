// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// system.h: the little that differs between the systems the game runs on.
#pragma once

// Whether every program here has a screen to open its windows on, so that the environment need
// not name a display.
bool SystemAlwaysHasDisplay();

// Lets what the program prints reach the console it was started from, where a windowed program
// is given none of its own; where output goes somewhere already, it stays there.
void AttachStartingConsole();
