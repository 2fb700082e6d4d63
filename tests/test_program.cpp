// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// test_program.cpp: how the program starts: its command-line answers, with and without a
// display, and the names the desktop knows it by.
#include "support.h"

#include "platform/system/system.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <vector>

using support::Game;

namespace {

struct Answer {
    std::optional<int> status;
    QString out;
    QString err;
};

Answer answer(const QStringList& arguments, bool hasDisplay)
{
    std::vector<QByteArray> bytes{QByteArrayLiteral("ZarnTower")};
    for (const QString& a : arguments)
        bytes.push_back(a.toLocal8Bit());
    std::vector<const char*> argv;
    for (const QByteArray& b : bytes)
        argv.push_back(b.constData());
    std::ostringstream out, err;
    const auto status = AnswerCommandLine(int(argv.size()), argv.data(), hasDisplay, out, err);
    return {status, QString::fromStdString(out.str()), QString::fromStdString(err.str())};
}

QString sourceFile(const char* path)
{
    QFile file(QStringLiteral(ZARN_SOURCE_DIR "/") + QLatin1String(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", path);
    return QString::fromUtf8(file.readAll());
}

QString captured(const QString& text, const char* pattern)
{
    return QRegularExpression(QLatin1String(pattern), QRegularExpression::MultilineOption)
        .match(text)
        .captured(1);
}

// Unsets the variables for as long as it lives, and puts them back as they were.
class SavedEnvironment {
public:
    explicit SavedEnvironment(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            qunsetenv(name);
        }
    }
    ~SavedEnvironment()
    {
        for (const Variable& v : saved_) {
            if (v.set)
                qputenv(v.name, v.value);
            else
                qunsetenv(v.name);
        }
    }
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

private:
    struct Variable {
        const char* name;
        bool set;
        QByteArray value;
    };
    std::vector<Variable> saved_;
};

const QString NoDisplay = QStringLiteral(
    "ZarnTower: no graphical display found (DISPLAY and WAYLAND_DISPLAY are not set)\n");

QString unreachable(const char* named)
{
    return QStringLiteral("ZarnTower: cannot connect to the graphical display (%1)\n")
        .arg(QLatin1String(named));
}

// An X display number that no server on this machine holds, from :97 up.
QByteArray unusedXDisplay()
{
    for (int n = 97;; ++n)
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) &&
            !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return ':' + QByteArray::number(n);
}
const QString Version = QStringLiteral("ZarnTower 1.0.0\n");

// What --help prints, whole, in each system's build.
#if defined(Q_OS_WIN)
const QString Help =
    QStringLiteral("Usage: ZarnTower.exe\n"
                   "A Tower of Hanoi game: bring all plates from the left pole to the right one,\n"
                   "one at a time, never a larger plate on a smaller one. Auto Solve shows the\n"
                   "shortest solution.\n"
                   "\n"
                   "The plates show the picture Zarn.jpg from the folder the game is started\n"
                   "in; its Start menu shortcut starts it in its own folder.\n"
                   "\n"
                   "  --help     show this text\n"
                   "  --version  show the version\n"
                   "\n"
                   "See README.txt beside ZarnTower.exe.\n");
#else
const QString Help =
    QStringLiteral("Usage: zarntower\n"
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
                   "See zarntower(6).\n");
#endif

// The first line where said differs from expected, or an empty text.
QString lineDifference(const QString& said, const QString& expected)
{
    const QStringList saidLines = said.split(u'\n'), expectedLines = expected.split(u'\n');
    const auto line = [](const QStringList& lines, qsizetype i) {
        return i < lines.size() ? u'"' + lines[i] + u'"' : QStringLiteral("missing");
    };
    for (qsizetype i = 0; i < std::max(saidLines.size(), expectedLines.size()); ++i)
        if (line(saidLines, i) != line(expectedLines, i))
            return QStringLiteral("line %1 is %2, not %3")
                .arg(i + 1)
                .arg(line(saidLines, i), line(expectedLines, i));
    return {};
}

// The display hardware through which the platform that environment chooses might start, if any.
QString displayDevice(const QStringList& environment)
{
    if (environment.contains(QStringLiteral("QT_QPA_PLATFORM=linuxfb")))
        return QStringLiteral("/dev/fb0");
    if (environment.contains(QStringLiteral("QT_QPA_PLATFORM=eglfs")) ||
        environment.contains(QStringLiteral("QT_QPA_PLATFORM=minimalegl")))
        return QStringLiteral("/dev/dri");
    return {};
}

} // namespace

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    // -1: the game starts.
    void commandLineIsAnsweredBeforeAnyWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("hasDisplay");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString help = QStringLiteral("help");
        QTest::newRow("nothing, on a display") << QStringList{} << true << -1 << ""
                                               << "";
        QTest::newRow("nothing, no display") << QStringList{} << false << 1 << "" << NoDisplay;
        QTest::newRow("--version, no display")
            << QStringList{"--version"} << false << 0 << Version << "";
        QTest::newRow("--version, on a display")
            << QStringList{"--version"} << true << 0 << Version << "";
        QTest::newRow("--help, no display") << QStringList{"--help"} << false << 0 << help << "";
        QTest::newRow("--help after others")
            << QStringList{"-x", "Zarn.jpg", "--help", "--version"} << true << 0 << help << "";
        QTest::newRow("other arguments are ignored")
            << QStringList{"-version", "--helpme", "3"} << true << -1 << ""
            << "";
        QTest::newRow("other arguments, no display")
            << QStringList{"--geometry", "10x10"} << false << 1 << "" << NoDisplay;
    }
    void commandLineIsAnsweredBeforeAnyWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, hasDisplay);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Answer a = answer(arguments, hasDisplay);
        QCOMPARE(a.status.value_or(-1), status);
        QCOMPARE(a.err, err);
        if (out != u"help") {
            QCOMPARE(a.out, out);
            return;
        }
        // The usage names what the game is, where its picture comes from, and where to read
        // more, as each system's build has them, and lists each option on a line of its own.
#if defined(Q_OS_WIN)
        const char* usage = "Usage: ZarnTower.exe\n";
        const QList<const char*> parts = {"Tower of Hanoi", "Zarn.jpg",
                                          "folder the game is started", "Start menu",
                                          "README.txt beside ZarnTower.exe"};
        const QList<const char*> others = {"zarntower", "data directory", "working directory"};
#else
        const char* usage = "Usage: zarntower\n";
        const QList<const char*> parts = {"Tower of Hanoi", "Zarn.jpg", "working directory",
                                          "data directory", "zarntower(6)"};
        const QList<const char*> others = {".exe", "README", "folder"};
#endif
        QVERIFY(a.out.startsWith(QLatin1String(usage)));
        for (const char* part : parts)
            QVERIFY2(a.out.contains(QLatin1String(part)), part);
        for (const char* other : others)
            QVERIFY2(!a.out.contains(QLatin1String(other)), other);
        for (const char* option : {"--help", "--version"})
            QVERIFY2(
                !captured(a.out, qPrintable(QStringLiteral("^  (%1) +\\S").arg(option))).isEmpty(),
                option);
    }

    // Any one of these names a display, or a platform for Qt: Wayland without X counts too. A
    // system that always has a display (Windows) needs none of them.
    void anyOneDisplayVariableCountsAsADisplay_data()
    {
        QTest::addColumn<QByteArray>("name"); // the one variable set; the others are unset
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("display");
        QTest::newRow("none") << QByteArray() << QByteArray() << false;
        QTest::newRow("DISPLAY") << QByteArray("DISPLAY") << QByteArray(":0") << true;
        QTest::newRow("WAYLAND_DISPLAY")
            << QByteArray("WAYLAND_DISPLAY") << QByteArray("wayland-0") << true;
        QTest::newRow("QT_QPA_PLATFORM")
            << QByteArray("QT_QPA_PLATFORM") << QByteArray("offscreen") << true;
        QTest::newRow("DISPLAY empty") << QByteArray("DISPLAY") << QByteArray("") << false;
    }
    void anyOneDisplayVariableCountsAsADisplay()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        QFETCH(bool, display);
        const SavedEnvironment saved({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
        if (!name.isEmpty())
            qputenv(name.constData(), value);
        QCOMPARE(EnvironmentHasDisplay(), display || SystemAlwaysHasDisplay());
    }

    // The real executable, started with no display or with one that cannot be reached, says so
    // on one line and stops, without an abort. The X display named has no server, the Wayland
    // display no socket.
    void executableWithoutDisplayExitsWithOneLine_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString x = QStringLiteral("DISPLAY=") + QString::fromLatin1(unusedXDisplay());
        const QString wayland = QStringLiteral("WAYLAND_DISPLAY=zarn-missing");
        QTest::newRow("no arguments") << QStringList{} << QStringList{} << 1 << "" << NoDisplay;
        QTest::newRow("--version")
            << QStringList{} << QStringList{"--version"} << 0 << Version << "";
        QTest::newRow("--help") << QStringList{} << QStringList{"--help"} << 0 << Help << "";
        QTest::newRow("X display without a server")
            << QStringList{x} << QStringList{} << 1 << "" << unreachable(qPrintable(x));
        QTest::newRow("--version, X display without a server")
            << QStringList{x} << QStringList{"--version"} << 0 << Version << "";
        // Qt tries Wayland, then X11, which is not named.
        QTest::newRow("Wayland socket missing") << QStringList{wayland} << QStringList{} << 1 << ""
                                                << unreachable("WAYLAND_DISPLAY=zarn-missing");
        // The X display is not tried, so not named.
        QTest::newRow("Wayland chosen, its socket missing")
            << QStringList{"QT_QPA_PLATFORM=wayland", wayland, x} << QStringList{} << 1 << ""
            << unreachable("QT_QPA_PLATFORM=wayland, WAYLAND_DISPLAY=zarn-missing");
        QTest::newRow("X11 chosen, its display out of reach")
            << QStringList{"QT_QPA_PLATFORM=xcb", wayland, x} << QStringList{} << 1 << ""
            << unreachable(qPrintable(QStringLiteral("QT_QPA_PLATFORM=xcb, ") + x));
        QTest::newRow("X11 chosen, no display named")
            << QStringList{"QT_QPA_PLATFORM=xcb", wayland} << QStringList{} << 1 << ""
            << unreachable("QT_QPA_PLATFORM=xcb");
        QTest::newRow("a platform Qt does not have")
            << QStringList{"QT_QPA_PLATFORM=zarn"} << QStringList{} << 1 << ""
            << unreachable("QT_QPA_PLATFORM=zarn");
        // Platforms that load and then cannot start: without a DRM device, a framebuffer or EGL,
        // and one that shows nothing but Vulkan surfaces.
        for (const char* platform : {"eglfs", "linuxfb", "minimalegl", "vkkhrdisplay"}) {
            const QString chosen = QStringLiteral("QT_QPA_PLATFORM=") + QLatin1String(platform);
            QTest::newRow(platform) << QStringList{chosen} << QStringList{} << 1 << ""
                                    << unreachable(qPrintable(chosen));
        }
    }
    void executableWithoutDisplayExitsWithOneLine()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        if (status == 1 && SystemAlwaysHasDisplay())
            QSKIP("this system always has a display: the game would start");
        const QString device = displayDevice(environment);
        if (QFile::exists(device))
            QSKIP(qPrintable(device + QStringLiteral(" is here: the platform might start on it")));
        // As in a desktop session, which always has its runtime directory.
        const QTemporaryDir runtime;
        QProcessEnvironment variables;
        variables.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        for (const QString& v : environment)
            variables.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        QProcess process;
        process.setProcessEnvironment(variables);
        // As text: Windows ends its lines with CR LF.
        process.start(QStringLiteral(ZARN_EXECUTABLE), arguments,
                      QIODevice::ReadWrite | QIODevice::Text);
        QVERIFY(support::ended(process));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), status);
        const QString difference =
            lineDifference(QString::fromLocal8Bit(process.readAllStandardOutput()), out);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), err);
    }

    // What Qt says while it starts on the second of the platforms it tries is not lost. That one
    // is offscreen, or where there is always a display, the system's own, the one the program
    // has there; a windowed program there logs to its standard error only when told to.
    void startThatSucceedsKeepsQtsMessages()
    {
        const QTemporaryDir runtime;
        QProcessEnvironment variables;
        variables.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        variables.insert(QStringLiteral("QT_QPA_PLATFORM"),
                         SystemAlwaysHasDisplay() ? QStringLiteral("wayland;windows")
                                                  : QStringLiteral("wayland;offscreen"));
        variables.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        variables.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("zarn-missing"));
        QProcess process;
        process.setProcessEnvironment(variables);
        process.setWorkingDirectory(runtime.path());
        process.start(QStringLiteral(ZARN_EXECUTABLE));
        QVERIFY(process.waitForStarted());
        // Until Qt's word on Wayland comes, or the program ends.
        QByteArray err;
        const QDeadlineTimer deadline(support::waitLimit());
        while (!(err += process.readAllStandardError()).contains("\"wayland\"") &&
               process.state() == QProcess::Running && !deadline.hasExpired())
            QTest::qWait(20);
        err += process.readAllStandardError();
        QVERIFY2(
            process.state() == QProcess::Running,
            qPrintable(QStringLiteral("the program ended, with: ") + QString::fromLocal8Bit(err)));
        QVERIFY2(
            err.contains("\"wayland\""),
            qPrintable(QStringLiteral("Qt's messages from the start are held back after %1 ms; "
                                      "the program wrote: %2")
                           .arg(support::waitLimit())
                           .arg(QString::fromLocal8Bit(err))));
        QVERIFY2(!err.contains("cannot connect"), err.constData());
        process.kill();
        QVERIFY(support::ended(process));
    }

    // Each name the desktop matches the program by, against the one it must equal.
    void desktopKnowsTheProgramByOneName_data()
    {
        const QString launcher = sourceFile("dist/org.example.ZarnTower.desktop.in");
        const QString metainfo = sourceFile("dist/org.example.ZarnTower.metainfo.xml");
        const QString id = QStringLiteral("org.example.ZarnTower");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("desktop file name") << QGuiApplication::desktopFileName() << id;
        QTest::newRow("metainfo id") << captured(metainfo, "<id>([^<]*)</id>") << id;
        QTest::newRow("metainfo launchable")
            << captured(metainfo, "<launchable type=\"desktop-id\">([^<]*)</launchable>")
            << id + QStringLiteral(".desktop");
        // The launcher is installed under the name the program gives the desktop.
        QTest::newRow("launcher file name")
            << QString::number(QFile::exists(QStringLiteral(ZARN_SOURCE_DIR "/dist/") +
                                             QGuiApplication::desktopFileName() +
                                             QStringLiteral(".desktop.in")))
            << "1";
        // X11 takes the window class from the application's name, whatever argv[0] was.
        QTest::newRow("window class")
            << QCoreApplication::applicationName() << captured(launcher, "^StartupWMClass=(.*)$");
        QTest::newRow("window class is the program's name")
            << QCoreApplication::applicationName() << "ZarnTower";
    }
    void desktopKnowsTheProgramByOneName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(name, expected);
    }

    void taskBarShowsTheApplicationTitle()
    {
        Game game;
        QCOMPARE(game.form()->windowIconText(), QStringLiteral("Hanoi's Tower Zarn"));
        QCOMPARE(game.form()->windowTitle(), QStringLiteral("Hanoi's Tower -- Zarn"));
    }
};

ZARN_TEST_MAIN(TestProgram)
#include "test_program.moc"
