// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// program.h: how the program starts: its few command-line answers, the application's title and
// identity, and the main window.
#pragma once

#include <optional>
#include <ostream>

// The desktop knows the program by these: the launcher's file name without ".desktop", and the
// window class that the launcher's StartupWMClass names.
inline constexpr char DesktopId[] = "org.example.ZarnTower";
inline constexpr char ProgramName[] = "ZarnTower";

// What the program answers before it needs a display: --help and --version (status 0), or the
// lack of any display (status 1). None when the game is to start; other arguments are ignored.
// hasDisplay tells whether the environment names a display or a Qt platform.
std::optional<int> AnswerCommandLine(int argc, const char* const argv[], bool hasDisplay,
                                     std::ostream& out, std::ostream& err);
bool EnvironmentHasDisplay();

// Initialises the application object as the program runs it: its name, desktop identity, title,
// fonts and resources.
void InitializeProgram();

// Builds the main window, Form1, and runs its creation handler.
void CreateMainWindow();

// The whole program: the command line, then the application with its main window. A display
// that cannot be reached ends it with status 1 and one line on the standard error, naming it.
int RunProgram(int argc, char* argv[]);
