// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// bench_launch.cpp: the start as a player meets it. The real program is started anew in a folder
// whose Zarn.jpg is the picture, on an X server of the benchmark's own, and timed until its
// window is mapped; then it is ended. A baseline photograph and progressive files made of it by
// jpegtran take turns, so that a machine's load falls on both alike; the figures are medians.
// Run: build/bench/bench_launch (needs Xvfb). ZARN_LAUNCH_BASELINE and ZARN_LAUNCH_PROGRESSIVE
// name two files of one's own to compare instead; ZARN_LAUNCH_PAIRS sets the pairs of starts (7);
// ZARN_LAUNCH_PROGRAM names another build's executable to start.
#include "benchmain.h"
#include "photograph.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char* const Title = "Hanoi's Tower -- Zarn";

// Xvfb on a display it picks itself, with a connection that hears of every window mapped.
class XServer {
public:
    XServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb",        "-displayfd", fd,    "-screen", "0",
                                      "1024x768x24", "-nolisten",  "tcp", "-noreset"};
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            pid_ = -1;
            close(fds[0]);
            return;
        }
        // Xvfb writes its display number once it listens; nothing when it cannot start.
        std::string number;
        char c;
        pollfd wait{fds[0], POLLIN, 0};
        while (poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return;
        display_ = ":" + number;
        connection_ = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(connection_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        netWmName_ = atom("_NET_WM_NAME");
        xcb_flush(connection_);
        ready_ = true;
    }

    ~XServer()
    {
        if (connection_)
            xcb_disconnect(connection_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ready() const { return ready_; }
    const std::string& display() const { return display_; }

    // Waits until a window of this title is mapped; false when child ends first or after 30 s.
    bool waitForWindow(pid_t child)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
                const xcb_window_t window =
                    reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                std::free(event);
                if (mapped && titleOf(window) == Title)
                    return true;
            }
            if (xcb_connection_has_error(connection_) || waitpid(child, nullptr, WNOHANG) != 0)
                return false;
            pollfd wait{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&wait, 1, 100);
        }
        return false;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    std::string titleOf(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, netWmName_, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr);
        std::string title;
        if (reply)
            title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         std::size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
        return title;
    }

    pid_t pid_ = -1;
    std::string display_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t netWmName_ = XCB_ATOM_NONE;
    bool ready_ = false;
};

XServer* server = nullptr;

// The program's environment: the benchmark's, with its display and on the xcb platform.
std::vector<std::string> programEnvironment()
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("DISPLAY=" + server->display());
    env.push_back("QT_QPA_PLATFORM=xcb");
    return env;
}

// One start of the program: from its start until its window is mapped, and what it had used by
// then: CPU time in milliseconds, the program's own and the system's for it, page faults and the
// peak of resident memory.
struct Start {
    double ms = 0;
    double userMs = 0;
    double systemMs = 0;
    double faults = 0;
    double peakMb = 0;
};

// The program started in folder; none when it fails to show its window.
std::optional<Start> launch(const QString& folder)
{
    std::vector<std::string> env = programEnvironment();
    std::vector<char*> envp;
    for (auto& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const char* other = std::getenv("ZARN_LAUNCH_PROGRAM");
    std::string program = other ? other : ZARN_EXECUTABLE;
    char* argv[] = {program.data(), nullptr};
    const QByteArray where = QFile::encodeName(folder);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, where.constData());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;
    const bool shown = server->waitForWindow(pid);
    const auto end = Clock::now();
    kill(pid, SIGKILL);
    rusage usage{};
    wait4(pid, nullptr, 0, &usage);
    if (!shown)
        return std::nullopt;
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return Start{std::chrono::duration<double, std::milli>(end - start).count(), ms(usage.ru_utime),
                 ms(usage.ru_stime), double(usage.ru_minflt), usage.ru_maxrss / 1024.0};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A folder whose Zarn.jpg holds bytes.
class Folder {
public:
    explicit Folder(const QByteArray& bytes)
    {
        QFile file(dir_.filePath(QStringLiteral("Zarn.jpg")));
        ok_ =
            dir_.isValid() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    bool ok() const { return ok_; }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

QByteArray readFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file jpegtran makes of input, progressive, with the scan script given (its own without).
QByteArray progression(const QByteArray& input, const QString& script)
{
    QStringList arguments{QStringLiteral("-progressive")};
    QTemporaryFile scans;
    if (!script.isEmpty()) {
        if (!scans.open() || scans.write(script.toLatin1()) < 0 || !scans.flush())
            return {};
        arguments << QStringLiteral("-scans") << scans.fileName();
    }
    QProcess jpegtran;
    jpegtran.start(QStringLiteral(ZARN_JPEGTRAN), arguments);
    if (!jpegtran.waitForStarted())
        return {};
    jpegtran.write(input);
    jpegtran.closeWriteChannel();
    if (!jpegtran.waitForFinished(60000) || jpegtran.exitCode() != 0)
        return {};
    return jpegtran.readAllStandardOutput();
}

QStringList ownFiles; // the baseline file and the progressive one, when named
QByteArray baseline;
QByteArray standardProgression;
QByteArray dcRefinementLast;
int pairs = 7;

// Starts the program with baseline and with progressive by turns, pairs times each; the time
// reported is the progressive file's median.
void comparePictures(benchmark::State& state, const QByteArray& progressive)
{
    if (!server || !server->ready()) {
        state.SkipWithError("no Xvfb to start the program on");
        return;
    }
    if (baseline.isEmpty() || progressive.isEmpty()) {
        state.SkipWithError("no picture to compare");
        return;
    }
    const Folder first(baseline), second(progressive);
    if (!first.ok() || !second.ok()) {
        state.SkipWithError("cannot write the pictures");
        return;
    }
    // One start of each, untimed, brings the program and the files into the page cache.
    if (!launch(first.path()) || !launch(second.path())) {
        state.SkipWithError("the program does not show its window");
        return;
    }
    std::vector<Start> baselineStarts, progressiveStarts;
    bool baselineFirst = true;
    for (auto _ : state) {
        std::optional<Start> a, b;
        if (baselineFirst) {
            a = launch(first.path());
            b = launch(second.path());
        } else {
            b = launch(second.path());
            a = launch(first.path());
        }
        baselineFirst = !baselineFirst;
        if (!a || !b) {
            state.SkipWithError("the program does not show its window");
            return;
        }
        baselineStarts.push_back(*a);
        progressiveStarts.push_back(*b);
        state.SetIterationTime(b->ms / 1000);
    }
    const auto report = [&](const char* name, double Start::*field) {
        const auto medianOf = [&](const std::vector<Start>& starts) {
            std::vector<double> values;
            for (const Start& s : starts)
                values.push_back(s.*field);
            return median(values);
        };
        state.counters[std::string("baseline_") + name] = medianOf(baselineStarts);
        state.counters[std::string("progressive_") + name] = medianOf(progressiveStarts);
    };
    report("ms", &Start::ms);
    report("user_ms", &Start::userMs);
    report("system_ms", &Start::systemMs);
    report("faults", &Start::faults);
    report("peak_MB", &Start::peakMb);
    state.counters["ratio"] = state.counters["progressive_ms"] / state.counters["baseline_ms"];
}

void registerBenchmarks()
{
    if (const char* n = std::getenv("ZARN_LAUNCH_PAIRS"))
        pairs = std::max(1, std::atoi(n));
    std::vector<std::pair<std::string, QByteArray*>> comparisons;
    if (!ownFiles.isEmpty()) {
        baseline = readFile(ownFiles[0]);
        standardProgression = readFile(ownFiles[1]);
        comparisons = {{"BM_Launch_OwnFiles", &standardProgression}};
    } else {
        baseline = bench::photograph(false);
        standardProgression = progression(baseline, {});
        dcRefinementLast = progression(
            baseline, QStringLiteral("0,1,2: 0-0, 0, 1; 0: 1-5, 0, 2; 2: 1-63, 0, 1; 1: 1-63, 0, 1;"
                                     "0: 6-63, 0, 2; 0: 1-63, 2, 1; 2: 1-63, 1, 0; 1: 1-63, 1, 0;"
                                     "0: 1-63, 1, 0; 0,1,2: 0-0, 1, 0;"));
        comparisons = {{"BM_Launch_Photograph_StandardProgression", &standardProgression},
                       {"BM_Launch_Photograph_DcRefinementLast", &dcRefinementLast}};
    }
    for (const auto& [name, bytes] : comparisons)
        benchmark::RegisterBenchmark(
            name.c_str(), [bytes](benchmark::State& state) { comparePictures(state, *bytes); })
            ->Iterations(pairs)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char* argv[])
{
    // Named from where the benchmark starts, before it moves to a folder of its own.
    const char* ownBaseline = std::getenv("ZARN_LAUNCH_BASELINE");
    const char* ownProgressive = std::getenv("ZARN_LAUNCH_PROGRESSIVE");
    if (ownBaseline && ownProgressive)
        for (const char* name : {ownBaseline, ownProgressive})
            ownFiles << QFileInfo(QFile::decodeName(name)).absoluteFilePath();
    XServer x;
    server = &x;
    return runBenchmarks(argc, argv, registerBenchmarks);
}
