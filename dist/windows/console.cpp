// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// console.cpp: ZarnTower.com, the game's console companion. For "ZarnTower", a command prompt
// runs it before ZarnTower.exe and waits for it, as it does not for a windowed program: it
// passes on what the game prints for --help and --version before the prompt comes back, and
// for any other command line starts the game and returns at once.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

// The command line after the program's own name, as typed, with the blank before it.
const wchar_t* argumentsOf(const wchar_t* line)
{
    bool quoted = false;
    for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line) {
        if (*line == L'"')
            quoted = !quoted;
    }
    return line;
}

// Whether the game answers the command line in text rather than with its window.
bool answersInText()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    bool text = false;
    for (int i = 1; argv && i < argc && !text; ++i)
        text = std::wcscmp(argv[i], L"--help") == 0 || std::wcscmp(argv[i], L"--version") == 0;
    LocalFree(argv);
    return text;
}

void write(HANDLE to, const char* text, DWORD size)
{
    DWORD written = 0;
    while (size > 0 && WriteFile(to, text, size, &written, nullptr) && written > 0) {
        text += written;
        size -= written;
    }
}

// Copies what comes through a pipe to where this program's own output goes, to its end.
void relay(HANDLE from, DWORD stream)
{
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(from, buffer, sizeof buffer, &read, nullptr) && read > 0)
        write(GetStdHandle(stream), buffer, read);
}

int fail(const wchar_t* what)
{
    wchar_t message[512] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   GetLastError(), 0, message, 512, nullptr);
    std::wstring line = L"ZarnTower: " + std::wstring(what) + L": " + message;
    char text[2048];
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), text,
                                         sizeof text, nullptr, nullptr);
    write(GetStdHandle(STD_ERROR_HANDLE), text, DWORD(size > 0 ? size : 0));
    return 1;
}

} // namespace

int main()
{
    // The game beside this program, ZarnTower.exe for ZarnTower.com.
    std::wstring self(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, self.data(), DWORD(self.size()));
    if (length == 0 || length >= self.size())
        return fail(L"cannot find where it is");
    self.resize(length);
    const std::wstring game = self.substr(0, self.find_last_of(L'.')) + L".exe";
    std::wstring line = L"\"" + game + L"\"" + argumentsOf(GetCommandLineW());

    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!answersInText()) {
        if (!CreateProcessW(game.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &start, &process))
            return fail(L"cannot start ZarnTower.exe");
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return 0;
    }

    // The game writes into pipes, whose ends it holds until it ends; what it says fits into
    // them, so that they can be read one after the other.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE out[2], err[2];
    if (!CreatePipe(&out[0], &out[1], &inherited, 1 << 16) ||
        !CreatePipe(&err[0], &err[1], &inherited, 1 << 16))
        return fail(L"cannot make a pipe");
    SetHandleInformation(out[0], HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err[0], HANDLE_FLAG_INHERIT, 0);
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = out[1];
    start.hStdError = err[1];
    if (!CreateProcessW(game.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &start, &process))
        return fail(L"cannot start ZarnTower.exe");
    CloseHandle(out[1]);
    CloseHandle(err[1]);
    relay(out[0], STD_OUTPUT_HANDLE);
    relay(err[0], STD_ERROR_HANDLE);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    return int(status);
}
