// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// program.cpp: how the program starts.
#include "game/program.h"

#include "game/form1.h"
#include "platform/components/application.h"
#include "platform/system/system.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

namespace {

bool isSet(const char* name)
{
    return !qEnvironmentVariableIsEmpty(name);
}

// The display the environment names for the platforms Qt tries: those of QT_QPA_PLATFORM when
// it is set, else Wayland and X11.
std::string namedDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    std::string named;
    auto name = [&](const char* variable) {
        if (!isSet(variable))
            return;
        named += (named.empty() ? "" : ", ") + std::string(variable) + '=' +
                 qgetenv(variable).toStdString();
    };
    name("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform.contains("wayland"))
        name("WAYLAND_DISPLAY");
    if (platform.isEmpty() || platform.contains("xcb"))
        name("DISPLAY");
    return named;
}

// What Qt says while the application starts is held back until it is known whether it started.
struct HeldMessage {
    QtMsgType type;
    const char* category; // Qt's categories are named by literals
    QString text;
};
std::vector<HeldMessage> held;
std::mutex heldLock; // Qt's own threads may speak while the main thread starts it

// Ends a start that failed, with one line that names the display instead of Qt's advice, which
// is meant for a broken installation. The caller holds heldLock; what Qt said is not let through.
[[noreturn]] void reportUnreachableDisplay()
{
    const std::string named = namedDisplay();
    const std::string line = std::string(ProgramName) +
                             ": cannot connect to the graphical display" +
                             (named.empty() ? "" : " (" + named + ")") + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    // No destructor runs: Qt's objects may be half built.
    std::_Exit(1);
}

// Qt ends the program with an abort when no platform plugin can connect, and so does a plugin
// that loaded but cannot start (eglfs without a DRM device, minimalegl without EGL): while the
// application starts, only the platform's start can fail so.
void holdStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const std::lock_guard lock(heldLock);
    if (type == QtFatalMsg)
        reportUnreachableDisplay();
    held.push_back({type, context.category, text});
}

// Whether the platform Qt started can show the game's window. linuxfb starts without a screen
// when it finds no framebuffer, and Qt would end the program at the first window; vkkhrdisplay
// shows nothing but Vulkan surfaces, and paints a widget's window into an image no one sees, for
// as long as the program runs.
bool showsWindows()
{
    return !QGuiApplication::screens().isEmpty() &&
           QGuiApplication::platformName() != QLatin1String("vkkhrdisplay");
}

// Lets the held messages go on to where they would have gone.
void releaseStartMessages(QtMessageHandler previous)
{
    qInstallMessageHandler(previous);
    const std::lock_guard lock(heldLock);
    for (const HeldMessage& m : held)
        qt_message_output(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category), m.text);
    held.clear();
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
            const CommandLineHelp system = SystemCommandLineHelp();
            out << "Usage: " << system.command
                << "\n"
                   "A Tower of Hanoi game: bring all plates from the left pole to the right one,\n"
                   "one at a time, never a larger plate on a smaller one. Auto Solve shows the\n"
                   "shortest solution.\n"
                   "\n"
                << system.picture
                << "\n"
                   "  --help     show this text\n"
                   "  --version  show the version\n"
                   "\n"
                << system.more;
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
    MarkProgramRunning();
    const QtMessageHandler previous = qInstallMessageHandler(holdStartMessage);
    TApplication application(argc, argv);
    if (!showsWindows()) {
        const std::lock_guard lock(heldLock);
        reportUnreachableDisplay();
    }
    releaseStartMessages(previous);
    InitializeProgram();
    CreateMainWindow();
    return Application->Run();
}
