// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// main.cpp: ZarnTower: starts the application, builds the main window and runs it.
#include "game/form1.h"
#include "platform/application.h"

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    Application->Initialize();
    Application->setTitle(QStringLiteral("Hanoi's Tower Zarn"));
    Application->CreateForm(Form1);
    return Application->Run();
}
