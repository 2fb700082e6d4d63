// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// program.cpp: how the program starts.
#include "game/program.h"

#include "game/form1.h"
#include "platform/application.h"
#include "platform/system.h"

#include <QGuiApplication>

#include <cstring>
#include <iostream>

namespace {

bool isSet(const char* name)
{
    return !qEnvironmentVariableIsEmpty(name);
}

} // namespace

bool EnvironmentHasDisplay()
{
    return SystemAlwaysHasDisplay() || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") ||
           isSet("QT_QPA_PLATFORM");
}

std::optional<int> AnswerCommandLine(int argc, const char* const argv[], bool hasDisplay,
                                     std::ostream& out, std::ostream& err)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            out << "Usage: zarntower\n"
                   "A Tower of Hanoi game: bring all plates from the left pole to the right one,\n"
                   "one at a time, never a larger plate on a smaller one. Auto Solve shows the\n"
                   "shortest solution.\n"
                   "\n"
                   "The plates show the picture Zarn.jpg from the working directory; the\n"
                   "zarntower command starts the game in the current directory when it holds\n"
                   "one, else in the game's data directory.\n"
                   "\n"
                   "  --help     show this text\n"
                   "  --version  show the version\n"
                   "\n"
                   "See zarntower(6).\n";
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            out << ProgramName << ' ' << ZARN_VERSION << '\n';
            return 0;
        }
    }
    if (!hasDisplay) {
        err << ProgramName
            << ": no graphical display found (DISPLAY and WAYLAND_DISPLAY are not set)\n";
        return 1;
    }
    return std::nullopt;
}

void InitializeProgram()
{
    // Set before the first window exists: X11 takes its window class, Wayland its app id.
    QCoreApplication::setApplicationName(QString::fromLatin1(ProgramName));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopId));
    Application->Initialize();
    Application->setTitle(QStringLiteral("Hanoi's Tower Zarn"));
}

void CreateMainWindow()
{
    Application->CreateForm(Form1);
}

int RunProgram(int argc, char* argv[])
{
    // Only a command line can have an answer to print; a game started from a console without
    // one stays free of that console.
    if (argc > 1)
        AttachStartingConsole();
    if (const auto status =
            AnswerCommandLine(argc, argv, EnvironmentHasDisplay(), std::cout, std::cerr))
        return *status;
    TApplication application(argc, argv);
    InitializeProgram();
    CreateMainWindow();
    return Application->Run();
}
