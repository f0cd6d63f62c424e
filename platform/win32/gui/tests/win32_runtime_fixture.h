/*
 * Gives the runtime tests a started main window, a user to act on it and ways to look at the
 * result. A test builds its handler table, passes it to Start(), and then acts through user and
 * reads back through gui. The free functions read a window's pixels, place and text from the
 * system itself, independent of what the runtime reports.
 */
#pragma once
#include "forms/form.h"
#include "platform/win32/gui/shown_text.h"
#include "platform/win32/gui/tests/scripted_dialogs.h"
#include "platform/win32/gui/tests/win32_user.h"
#include "platform/win32/gui/win32_runtime.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yc {
namespace {

using namespace yc::literals;
using win32test::ScriptedDialogs;
using win32test::Win32User;

const std::string Main = forms::MainWindowName;
const std::string Prompt = forms::PasswordPromptWindowName;
const std::string SetWindow = forms::PasswordSetWindowName;
const ControlRef OpenDialog{Main, "通用对话框1"};
const ControlRef SaveDialog{Main, "通用对话框2"};
const ControlRef PathBox{Main, "文件名编辑框"};
const ControlRef PasswordBox{Main, "密码编辑框"};
const ControlRef StatusLine{Main, "状态栏"};
const ControlRef EncryptButton{Main, "加密"};
const ControlRef DecryptButton{Main, "解密"};
const ControlRef TitleStrip{Main, "标题条"};
const ControlRef SetPasswordButton{Main, "选择文件夹1"};
const ControlRef FolderPage{Main, "主选项2窗口"};
const ControlRef FolderTab{Main, "主选项2"};

class Win32RuntimeTest : public ::testing::Test {
protected:
    // As in the program, every picture button of the main window answers a click,
    // so Tab stops at each.
    static HandlerTable withPictureButtonsAnswering(HandlerTable handlers)
    {
        // An empty handler is added only where none is given, so a test's own handlers are kept.
        for (const forms::Control& c : forms::mainWindow().controls)
            if (c.kind == forms::Kind::ImageButton && !handlers.Find({Main, c.name}, Event::Clicked))
                handlers.On({Main, c.name}, Event::Clicked, [] {});
        return handlers;
    }

    void Start(HandlerTable handlers = {})
    {
        gui.SetHandlers(std::move(handlers));
        gui.LoadStartWindow(Main);
        Win32User::settle();
        ASSERT_TRUE(IsWindowVisible(gui.WindowHwnd(Main)));
        // Key presses go to the active window, so without this a test could type into some other
        // one.
        ASSERT_EQ(GetActiveWindow(), gui.WindowHwnd(Main));
    }

    HWND hwnd(const ControlRef& c) const { return gui.ControlHwnd(c); }
    std::string focusedControl() const
    {
        // The check of h keeps a null handle from matching when GetFocus() is null as well. With
        // the focus on no known control the result is empty.
        for (const forms::Form* form : {&forms::mainWindow(), &forms::passwordPromptWindow(), &forms::passwordSetWindow()})
            for (const forms::Control& c : form->controls)
                if (HWND h = gui.ControlHwnd({form->name, c.name}); h && h == GetFocus())
                    return c.name;
        return {};
    }

    // gui is built on dialogs and user on gui, so this order must stay.
    ScriptedDialogs dialogs;
    Win32Runtime gui{dialogs};
    Win32User user{gui};
};

// What a window shows of itself, as it painted it: a copy of its pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    // Pixels are stored row by row: in a picture 300 wide, (5, 2) is index 2 * 300 + 5 = 605. The
    // caller keeps x and y in range.
    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    friend bool operator==(const Picture&, const Picture&) = default;
};

inline Picture pictureOf(HWND hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    Picture picture{r.right, r.bottom, {}};
    HDC dc = GetDC(hwnd);
    HDC memory = CreateCompatibleDC(dc);
    // Made from the window's dc: a new memory DC is monochrome and would give a bitmap without
    // colours.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, picture.width, picture.height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, picture.width, picture.height, dc, 0, 0, SRCCOPY);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels.push_back(GetPixel(memory, x, y));
    // A bitmap cannot be deleted while a DC has it selected, so the earlier one goes back first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(hwnd, dc);
    return picture;
}

inline RECT rectInParent(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    // The RECT is passed as two POINTs, converted from screen coordinates (null) to the parent's.
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline std::wstring windowText(HWND hwnd)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace
} // namespace yc
