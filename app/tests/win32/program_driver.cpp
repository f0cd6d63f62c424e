// program_driver.exe COMMAND ARGUMENTS: one step of a person at 砚川加密's
// windows, taken from outside the program through window messages and real
// input, for a test script to string together. Every wait ends after a minute
// at most; a step that fails says what it waited for and what was shown, and
// exits with 1.
//   wait-window CAPTION | wait-gone CAPTION
//   click CAPTION SELECTOR             a button's click, as the mouse gives it
//   set-text CAPTION SELECTOR TEXT     a box's text, as pasting sets it
//   type CAPTION SELECTOR TEXT         the box clicked, its text selected, TEXT typed over it
//   expect-text CAPTION SELECTOR TEXT  waits until the control reads TEXT
//   expect-enabled CAPTION SELECTOR yes|no
//   answer-file-dialog TITLE PATH      PATH typed into the file dialog, confirmed
//   answer-message BUTTON-ID           the message box answered with that button
// CAPTION is a window of the program; SELECTOR is as FindControl takes it.
#include "app/tests/win32/window_search.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace yc::driver {
namespace {

constexpr wchar_t ProgramCaption[] = L"砚川加密";
constexpr DWORD WaitLimitMs = 60000;
constexpr int FileNameBoxId = 1148;

void write(FILE* to, const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), to);
    std::fflush(to);
}

DWORD processOf(HWND window)
{
    DWORD process = 0;
    if (window)
        GetWindowThreadProcessId(window, &process);
    return process;
}

// The process that shows the program's main window; 0 before it shows.
DWORD programProcess()
{
    return processOf(TopWindowCaptioned(0, ProgramCaption));
}

[[noreturn]] void fail(const std::wstring& what)
{
    write(stderr, L"FAIL: " + what + L"\nShown by the program:\n" + DescribeWindowsOf(programProcess()));
    std::exit(1);
}

// Polls until `done` holds; `what` says what was waited for, `detail` what
// stood in the way the last time.
void waitUntil(const std::wstring& what, const std::function<bool(std::wstring& detail)>& done)
{
    const ULONGLONG end = GetTickCount64() + WaitLimitMs;
    std::wstring detail;
    for (;;) {
        detail.clear();
        if (done(detail))
            return;
        if (GetTickCount64() > end)
            fail(L"waited " + std::to_wstring(WaitLimitMs / 1000) + L" s for " + what +
                 (detail.empty() ? L"" : L": " + detail));
        Sleep(100);
    }
}

HWND waitForWindow(const std::wstring& caption)
{
    HWND top = nullptr;
    waitUntil(L"the window \"" + caption + L"\"", [&](std::wstring&) {
        top = TopWindowCaptioned(programProcess(), caption);
        return top != nullptr;
    });
    return top;
}

// The control once it is there and `ready` holds for it.
HWND waitForControl(const std::wstring& caption, const std::wstring& selector, const std::wstring& what,
                    const std::function<bool(HWND, std::wstring&)>& ready)
{
    HWND control = nullptr;
    waitUntil(selector + L" in \"" + caption + L"\" " + what, [&](std::wstring& detail) {
        HWND top = TopWindowCaptioned(programProcess(), caption);
        if (!top) {
            detail = L"no such window";
            return false;
        }
        Found found = FindControl(top, selector);
        if (!found.control) {
            detail = found.error;
            return false;
        }
        control = found.control;
        return ready(control, detail);
    });
    return control;
}

HWND waitForEnabled(const std::wstring& caption, const std::wstring& selector)
{
    return waitForControl(caption, selector, L"to be enabled", [](HWND c, std::wstring& detail) {
        detail = L"disabled";
        return IsWindowEnabled(c) != FALSE;
    });
}

// A button that opens a modal window answers a sent click only once that
// window has gone: the click is posted.
void pressButton(HWND button)
{
    PostMessageW(button, BM_CLICK, 0, 0);
}

void sendInput(std::vector<INPUT> input)
{
    SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

void clickAt(POINT at)
{
    INPUT mouse{INPUT_MOUSE};
    // Absolute positions run from 0 to 65535 across the screen.
    mouse.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    mouse.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    std::vector<INPUT> input(3, mouse);
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    sendInput(std::move(input));
}

HWND focusOf(HWND top)
{
    GUITHREADINFO info{sizeof(info)};
    return GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) ? info.hwndFocus : nullptr;
}

void typeInto(const std::wstring& caption, const std::wstring& selector, const std::wstring& text)
{
    HWND box = waitForEnabled(caption, selector);
    HWND top = GetAncestor(box, GA_ROOT);
    RECT r{};
    GetWindowRect(box, &r);
    const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Another program's window (the file manager a folder operation opens) may
    // lie over the box: the program's window is brought up first.
    waitUntil(L"the box " + selector + L" to be in view", [&](std::wstring& detail) {
        SetForegroundWindow(top);
        SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        HWND under = WindowFromPoint(middle);
        detail = L"covered by " + ClassOf(under) + L" \"" + TextOf(under) + L"\"";
        return under == box;
    });
    waitUntil(L"the box " + selector + L" to take the focus", [&](std::wstring&) {
        clickAt(middle);
        Sleep(100);
        return focusOf(top) == box;
    });
    SendMessageW(box, EM_SETSEL, 0, -1);
    for (wchar_t unit : text) {
        INPUT key{INPUT_KEYBOARD};
        key.ki.wScan = unit;
        key.ki.dwFlags = KEYEVENTF_UNICODE;
        INPUT up = key;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        sendInput({key, up});
    }
    waitUntil(L"the box " + selector + L" to hold what was typed", [&](std::wstring& detail) {
        const LRESULT length = SendMessageW(box, WM_GETTEXTLENGTH, 0, 0);
        detail = L"it holds " + std::to_wstring(length) + L" characters";
        return length == static_cast<LRESULT>(text.size());
    });
}

HWND waitForFileDialog(const std::wstring& title)
{
    HWND dialog = nullptr;
    waitUntil(L"the file dialog \"" + title + L"\"", [&](std::wstring&) {
        dialog = TopWindowCaptioned(programProcess(), title);
        return dialog && GetDlgItem(dialog, FileNameBoxId) && GetDlgItem(dialog, IDOK);
    });
    return dialog;
}

// The dialog gone, or a question of its own over it (the replace question).
void waitForAnswered(HWND dialog, const std::wstring& what)
{
    waitUntil(what + L" to close", [&](std::wstring&) {
        return !IsWindow(dialog) || !IsWindowVisible(dialog) || DialogHolding(programProcess(), L"");
    });
}

void answerFileDialog(const std::wstring& title, const std::wstring& path)
{
    HWND dialog = waitForFileDialog(title);
    SendMessageW(GetDlgItem(dialog, FileNameBoxId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    pressButton(GetDlgItem(dialog, IDOK));
    waitForAnswered(dialog, L"the file dialog \"" + title + L"\"");
}

void answerMessage(int button)
{
    HWND box = nullptr;
    waitUntil(L"a message box with the button " + std::to_wstring(button), [&](std::wstring&) {
        box = DialogHolding(programProcess(), L"");
        return box && GetDlgItem(box, button);
    });
    const std::wstring text = TextOf(GetDlgItem(box, 0xFFFF));
    write(stdout, L"answered: " + text + L"\n");
    pressButton(GetDlgItem(box, button));
    waitForAnswered(box, L"the message box");
}

using Arguments = std::vector<std::wstring>;
struct Command {
    std::size_t arguments;
    std::function<void(const Arguments&)> run;
};

const std::map<std::wstring, Command>& commands()
{
    static const std::map<std::wstring, Command> all{
        {L"wait-window", {1, [](const Arguments& a) { waitForWindow(a[0]); }}},
        {L"wait-gone",
         {1,
          [](const Arguments& a) {
              waitUntil(L"the window \"" + a[0] + L"\" to go",
                        [&](std::wstring&) { return !TopWindowCaptioned(0, a[0]); });
          }}},
        {L"click", {2, [](const Arguments& a) { pressButton(waitForEnabled(a[0], a[1])); }}},
        {L"set-text",
         {3,
          [](const Arguments& a) {
              SendMessageW(waitForEnabled(a[0], a[1]), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(a[2].c_str()));
          }}},
        {L"type", {3, [](const Arguments& a) { typeInto(a[0], a[1], a[2]); }}},
        {L"expect-text",
         {3,
          [](const Arguments& a) {
              waitForControl(a[0], a[1], L"to read \"" + a[2] + L"\"", [&](HWND c, std::wstring& detail) {
                  const std::wstring shown = TextOf(c);
                  detail = L"it reads \"" + shown + L"\"";
                  return shown == a[2];
              });
          }}},
        {L"expect-enabled",
         {3,
          [](const Arguments& a) {
              const bool enabled = a[2] == L"yes";
              waitForControl(a[0], a[1], enabled ? L"to be enabled" : L"to be disabled",
                             [&](HWND c, std::wstring&) { return (IsWindowEnabled(c) != FALSE) == enabled; });
          }}},
        {L"answer-file-dialog", {2, [](const Arguments& a) { answerFileDialog(a[0], a[1]); }}},
        {L"answer-message",
         {1, [](const Arguments& a) { answerMessage(std::stoi(a[0])); }}},
    };
    return all;
}

} // namespace
} // namespace yc::driver

int wmain(int argc, wchar_t** argv)
{
    using namespace yc::driver;
    const Arguments arguments(argv + std::min(argc, 2), argv + argc);
    const auto command = argc > 1 ? commands().find(argv[1]) : commands().end();
    if (command == commands().end() || arguments.size() < command->second.arguments) {
        write(stderr, L"usage: program_driver COMMAND ARGUMENTS (see its source)\n");
        return 2;
    }
    command->second.run(arguments);
    return 0;
}
