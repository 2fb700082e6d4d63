// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// main.cpp: ZarnTower, the program's entry.
#include "game/program.h"

int main(int argc, char* argv[])
{
    return RunProgram(argc, argv);
}
