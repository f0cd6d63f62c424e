#pragma once
// A person in front of the Win32 runtime's windows: real mouse and key input
// through SendInput, so the system routes it as it routes a user's. A disabled,
// hidden or covered control, or a window beneath a modal one, does not get it.
#include "platform/win32/gui/shown_text.h"
#include "platform/win32/gui/win32_runtime.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace yc::win32test {

class Win32User {
public:
    explicit Win32User(Win32Runtime& gui) : gui_(gui) {}
    ~Win32User() { stopWatching(); }
    Win32User(const Win32User&) = delete;
    Win32User& operator=(const Win32User&) = delete;

    HWND hwnd(const ControlRef& c) const { return gui_.ControlHwnd(c); }

    // Lets the messages queued so far run, the input sent included, until the
    // queue has stayed empty for a moment.
    static void settle()
    {
        MSG message;
        for (int quiet = 0; quiet < 4;) {
            if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
                quiet = 0;
            } else {
                ++quiet;
                Sleep(5);
            }
        }
    }

    // Sends what the user's hands do, then lets it be handled.
    static void send(std::vector<INPUT> input)
    {
        SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
        settle();
    }

    // The pointer to `at` on the screen, the left button pressed there, moved
    // to `to` (the same place when not given) and released.
    static void dragMouse(POINT at, POINT to)
    {
        send({mouse(at, MOUSEEVENTF_MOVE), mouse(at, MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN),
              mouse(to, MOUSEEVENTF_MOVE), mouse(to, MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP)});
    }

    // The middle of the control on the screen.
    POINT middleOf(const ControlRef& c) const
    {
        RECT r{};
        GetWindowRect(hwnd(c), &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // A left click in the middle of the control. False when it is not there.
    bool click(const ControlRef& c)
    {
        if (!hwnd(c))
            return false;
        const POINT at = middleOf(c);
        dragMouse(at, at);
        return true;
    }

    // Clicks into the box, goes to the end of its text and types there, a
    // character at a time. False when the box did not take the focus (not there,
    // disabled, hidden, covered, beneath a modal window).
    bool type(const ControlRef& c, const std::wstring& typed)
    {
        if (!click(c) || GetFocus() != hwnd(c))
            return false;
        press(VK_END);
        for (wchar_t unit : typed) {
            INPUT down{INPUT_KEYBOARD};
            down.ki.wScan = unit;
            down.ki.dwFlags = KEYEVENTF_UNICODE;
            INPUT up = down;
            up.ki.dwFlags |= KEYEVENTF_KEYUP;
            send({down, up});
        }
        return true;
    }
    bool type(const ControlRef& c, const Text& typed) { return type(c, ShownWide(typed)); }

    // A key pressed and released where the focus is, with Alt or Shift held.
    static void press(WORD key, WORD held = 0)
    {
        std::vector<INPUT> input;
        if (held)
            input.push_back(keyInput(held, false));
        input.push_back(keyInput(key, false));
        input.push_back(keyInput(key, true));
        if (held)
            input.push_back(keyInput(held, true));
        send(std::move(input));
    }

    // Runs `act` once the window is on screen (inside ShowModal's loop, for a
    // modal window). The act must end by closing or leaving the window as the
    // test wants. A window not shown within ten seconds is a failure.
    void whenShown(const std::string& window, std::function<void()> act)
    {
        Win32Runtime* gui = &gui_;
        whenReady(
            [gui, window] {
                HWND top = gui->WindowHwnd(window);
                return top && IsWindowVisible(top);
            },
            std::move(act));
    }
    // Runs `act` once `ready` holds, in whatever message loop runs then.
    static void whenReady(std::function<bool()> ready, std::function<void()> act)
    {
        const UINT_PTR timer = SetTimer(nullptr, 0, 5, &Win32User::tick);
        watches()[timer] = Watch{std::move(ready), std::move(act), 2000};
    }
    // Ends the watches not yet done, rather than let them run on into later tests.
    static void stopWatching()
    {
        for (auto& [timer, watch] : watches())
            KillTimer(nullptr, timer);
        watches().clear();
    }
    // Runs `act` at the first moment a message loop runs.
    static void soon(std::function<void()> act)
    {
        const UINT_PTR timer = SetTimer(nullptr, 0, 0, &Win32User::tick);
        watches()[timer] = Watch{[] { return true; }, std::move(act), 1};
    }

    // Drops the paths from a file manager onto the window, as the shell hands a
    // drop to the window that takes files.
    static void drop(HWND window, const std::vector<std::wstring>& paths)
    {
        std::wstring list;
        for (const std::wstring& path : paths)
            list += path + L'\0';
        list += L'\0';
        const std::size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
        files->pFiles = sizeof(DROPFILES);
        files->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
        GlobalUnlock(memory);
        SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    }

private:
    struct Watch {
        std::function<bool()> ready;
        std::function<void()> act;
        int triesLeft;
    };
    static std::map<UINT_PTR, Watch>& watches()
    {
        static std::map<UINT_PTR, Watch> all;
        return all;
    }
    static void CALLBACK tick(HWND, UINT, UINT_PTR timer, DWORD)
    {
        auto it = watches().find(timer);
        if (it == watches().end())
            return;
        if (!it->second.ready() && --it->second.triesLeft > 0)
            return;
        Watch watch = std::move(it->second);
        KillTimer(nullptr, timer);
        watches().erase(it);
        if (watch.ready())
            watch.act();
        else
            ADD_FAILURE() << "what the test waited for never came";
    }

    static INPUT mouse(POINT at, DWORD flags)
    {
        INPUT input{INPUT_MOUSE};
        // Absolute positions run from 0 to 65535 across the screen.
        input.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
        return input;
    }
    static INPUT keyInput(WORD key, bool up)
    {
        INPUT input{INPUT_KEYBOARD};
        input.ki.wVk = key;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        return input;
    }

    Win32Runtime& gui_;
};

} // namespace yc::win32test
