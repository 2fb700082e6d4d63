// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// winprobe.cpp: what Windows itself says of a top-level window found by its caption, and the
// requests a user's desktop makes of it; the Windows check reads it under wine.
//   winprobe frame CAPTION           style flags, outer rectangle, client size
//   winprobe resize CAPTION W H      asks for an outer size of W x H, then the client size
//   winprobe maximize CAPTION        asks the window to maximise, then the client size
//   winprobe owner CAPTION           the caption of the window that owns it ("-" for none)
//   winprobe texts CAPTION           the text of every control in it, one a line
//   winprobe showmax CAPTION         ShowWindow(SW_MAXIMIZE), then whether it is maximised and its
//                                    outer rectangle
//   winprobe postmax CAPTION         a posted WM_SYSCOMMAND SC_MAXIMIZE, then the same
//   winprobe sysmenu CAPTION         opens its system menu, as Alt+Space does where the window
//                                    manager does not take that key for its own menu
//   winprobe menu                    the outer rectangle of the open menu, if one is
//   winprobe workarea                the primary monitor's work area
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string utf8(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

void printOuter(HWND window)
{
    RECT outer{};
    GetWindowRect(window, &outer);
    std::printf("window %ld %ld %ld %ld\n", outer.left, outer.top, outer.right - outer.left,
                outer.bottom - outer.top);
}

void printClient(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    std::printf("client %ld %ld\n", client.right - client.left, client.bottom - client.top);
}

BOOL CALLBACK printText(HWND control, LPARAM)
{
    wchar_t text[1024] = L"";
    if (GetWindowTextW(control, text, 1024) > 0 && IsWindowVisible(control))
        std::printf("%s\n", utf8(text).c_str());
    return TRUE;
}

// Lets the window answer what it was sent, as a user's desktop would wait.
void settle()
{
    Sleep(500);
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv && argc == 2 && std::wstring(argv[1]) == L"plain") {
        // A plain window of the game's style, created where the game's window should be.
        WNDCLASSW type{};
        type.lpfnWndProc = DefWindowProcW;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = L"winprobe";
        RegisterClassW(&type);
        const HWND plain = CreateWindowExW(0, L"winprobe", L"winprobe plain",
                                           WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 259, 189, 847,
                                           506, nullptr, nullptr, type.hInstance, nullptr);
        ShowWindow(plain, SW_SHOWNORMAL);
        const DWORD until = GetTickCount() + 1500;
        MSG message;
        while (GetTickCount() < until) {
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            Sleep(10);
        }
        RECT outer{};
        GetWindowRect(plain, &outer);
        std::printf("window %ld %ld %ld %ld\n", outer.left, outer.top, outer.right - outer.left,
                    outer.bottom - outer.top);
        return 0;
    }
    if (argv && argc == 2 && std::wstring(argv[1]) == L"menu") {
        // Windows' menus, the system menu among them, are windows of this class.
        const HWND menu = FindWindowW(L"#32768", nullptr);
        if (!menu || !IsWindowVisible(menu))
            return 1;
        printOuter(menu);
        return 0;
    }
    if (argv && argc == 2 && std::wstring(argv[1]) == L"workarea") {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
        const RECT& work = monitor.rcWork;
        std::printf("workarea %ld %ld %ld %ld\n", work.left, work.top, work.right - work.left,
                    work.bottom - work.top);
        return 0;
    }
    if (!argv || argc < 3) {
        std::fputs("usage: winprobe frame|resize|maximize|owner|texts CAPTION [W H]\n", stderr);
        return 2;
    }
    const std::wstring command = argv[1];
    const HWND window = FindWindowW(nullptr, argv[2]);
    if (!window) {
        std::fprintf(stderr, "winprobe: no window captioned %s\n", utf8(argv[2]).c_str());
        return 1;
    }
    if (command == L"frame") {
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        std::printf("thickframe %d maximizebox %d minimizebox %d sysmenu %d\n",
                    (style & WS_THICKFRAME) != 0, (style & WS_MAXIMIZEBOX) != 0,
                    (style & WS_MINIMIZEBOX) != 0, (style & WS_SYSMENU) != 0);
        RECT outer{};
        GetWindowRect(window, &outer);
        std::printf("window %ld %ld %ld %ld\n", outer.left, outer.top, outer.right - outer.left,
                    outer.bottom - outer.top);
        printClient(window);
    } else if (command == L"resize" && argc == 5) {
        SetWindowPos(window, nullptr, 0, 0, _wtoi(argv[3]), _wtoi(argv[4]),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        settle();
        printClient(window);
    } else if (command == L"place" && argc == 5) {
        SetWindowPos(window, nullptr, _wtoi(argv[3]), _wtoi(argv[4]), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        settle();
        RECT outer{};
        GetWindowRect(window, &outer);
        std::printf("window %ld %ld\n", outer.left, outer.top);
    } else if (command == L"maximize") {
        // The title bar's double click and the window menu both send this.
        SendMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        settle();
        printClient(window);
        std::printf("zoomed %d\n", IsZoomed(window) != 0);
    } else if (command == L"showmax" || command == L"postmax") {
        if (command == L"showmax")
            ShowWindow(window, SW_MAXIMIZE);
        else
            PostMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        settle();
        std::printf("zoomed %d\n", IsZoomed(window) != 0);
        printOuter(window);
    } else if (command == L"sysmenu") {
        PostMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, L' ');
    } else if (command == L"owner") {
        const HWND owner = GetWindow(window, GW_OWNER);
        wchar_t caption[256] = L"-";
        if (owner)
            GetWindowTextW(owner, caption, 256);
        std::printf("%s\n", utf8(caption).c_str());
    } else if (command == L"texts") {
        EnumChildWindows(window, printText, 0);
    } else {
        std::fputs("winprobe: unknown command\n", stderr);
        return 2;
    }
    return 0;
}
