#include "platform/win32/gui/progress_strip.h"
#include "platform/win32/gui/tests/win32_runtime_fixture.h"

#include <atomic>
#include <cmath>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace yc {
namespace {

// Busy work, drops, the title strip, fonts and resolutions, on the same runtime.
class Win32RuntimeWork : public Win32RuntimeTest {};

// Waits on the work's thread until `holds`, for half a minute at most.
bool waitFor(const std::function<bool()>& holds)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST_F(Win32RuntimeWork, BusyWorkRunsOnAnotherThreadWithTheBusyCursorWhileClicksWait)
{
    std::atomic<int> clicks = 0;
    HandlerTable handlers;
    handlers.On(EncryptButton, Event::Clicked, [&] { ++clicks; });
    Start(std::move(handlers));
    const POINT encrypt = user.middleOf(EncryptButton);
    std::thread::id workThread;
    std::atomic<bool> clicked = false;
    bool busyCursor = false;
    int clicksDuringWork = -1;
    Win32User::soon([&] {
        busyCursor = GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
        // The click goes to the queue; nothing here lets it be handled.
        INPUT at[3] = {};
        for (INPUT& input : at) {
            input.type = INPUT_MOUSE;
            input.mi.dx = MulDiv(encrypt.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
            input.mi.dy = MulDiv(encrypt.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        }
        at[0].mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
        at[1].mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN;
        at[2].mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP;
        SendInput(3, at, sizeof(INPUT));
        clicked = true;
    });
    gui.RunBusy([&] {
        workThread = std::this_thread::get_id();
        ASSERT_TRUE(waitFor([&] { return clicked.load(); }));
        // Time enough for the click to be handled, were it let through.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        clicksDuringWork = clicks;
    });
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_TRUE(busyCursor);
    EXPECT_EQ(clicksDuringWork, 0);
    Win32User::settle();
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
}

TEST_F(Win32RuntimeWork, WhatTheWorkThrowsReachesTheCaller)
{
    Start();
    EXPECT_THROW(gui.RunBusy([] { throw std::runtime_error("no room"); }), std::runtime_error);
}

TEST_F(Win32RuntimeWork, LongWorkShowsHowFarItIsInABarThatNeverGoesBackAndGoesAtTheEnd)
{
    Start();
    gui.SetCaption(StatusLine, "正在加密，请稍等..."_t);
    HWND main = gui.WindowHwnd(Main);
    RECT client{};
    GetClientRect(main, &client);
    HWND bar = nullptr;
    std::vector<RECT> looks;
    const auto barRect = [&] {
        RECT r{};
        GetWindowRect(bar, &r);
        MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    gui.RunBusy([&] {
        bar = gui.RunningProgress()->bar();
        gui.ReportProgress(0.25);
        EXPECT_TRUE(waitFor([&] { return IsWindowVisible(bar) && barRect().right > 0; }));
        looks.push_back(barRect());
        gui.ReportProgress(0.1);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        looks.push_back(barRect());
        gui.ReportProgress(0.75);
        EXPECT_TRUE(waitFor([&] { return barRect().right != looks.back().right; }));
        looks.push_back(barRect());
    });
    ASSERT_EQ(looks.size(), 3u);
    const std::vector<double> expectedShare{0.25, 0.25, 0.75};
    RECT title{};
    GetClientRect(hwnd(TitleStrip), &title);
    for (std::size_t i = 0; i < looks.size(); ++i) {
        SCOPED_TRACE(i);
        // Along the top of the window, inside its title strip, as wide as the share done.
        EXPECT_EQ(looks[i].top, 0);
        EXPECT_EQ(looks[i].left, 0);
        EXPECT_EQ(looks[i].right, std::lround(expectedShare[i] * client.right));
        EXPECT_LT(looks[i].bottom, title.bottom);
    }
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_EQ(gui.Caption(StatusLine), "正在加密，请稍等..."_t);
    EXPECT_EQ(windowText(hwnd(StatusLine)), L"正在加密，请稍等...");
}

TEST_F(Win32RuntimeWork, QuickWorkShowsNoBar)
{
    Start();
    bool shown = true;
    gui.RunBusy([&] {
        gui.ReportProgress(0.5);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shown = IsWindowVisible(gui.RunningProgress()->bar());
    });
    EXPECT_FALSE(shown);
    EXPECT_EQ(gui.RunningProgress(), nullptr);
}

TEST_F(Win32RuntimeWork, DraggingTheTitleStripMovesTheWindow)
{
    Start();
    HWND main = gui.WindowHwnd(Main);
    RECT before{};
    GetWindowRect(main, &before);
    RECT strip{};
    GetWindowRect(hwnd(TitleStrip), &strip);
    Win32User::dragMouse({strip.left + 100, strip.top + 10}, {strip.left + 130, strip.top + 30});
    RECT after{};
    GetWindowRect(main, &after);
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, 20);
}

TEST_F(Win32RuntimeWork, ADropTakesTheNamesATextHoldsAndAWindowWithoutAHandlerNone)
{
    std::vector<std::vector<Text>> drops;
    HandlerTable handlers;
    handlers.OnWindow(Main, Event::Dropped, [&] { drops.push_back(gui.DroppedPaths(Main)); });
    Start(std::move(handlers));
    const std::wstring unheld = std::wstring(L"C:\\甲") + wchar_t(0xDC00) + L".txt";
    Win32User::drop(gui.WindowHwnd(Main), {unheld, L"C:\\文件 甲.txt", L"D:\\乙"});
    Win32User::drop(gui.WindowHwnd(Main), {unheld});
    EXPECT_EQ(drops, (std::vector<std::vector<Text>>{{"C:\\文件 甲.txt"_t, "D:\\乙"_t}}));
    EXPECT_EQ(gui.Content(PathBox), Text{});

    gui.SetHandlers({});
    Win32User::drop(gui.WindowHwnd(Main), {L"C:\\a.txt"});
    EXPECT_EQ(gui.DroppedPaths(Main), (std::vector<Text>{"C:\\文件 甲.txt"_t, "D:\\乙"_t}));
}

// Every caption is drawn in a font that has all of its characters: without one,
// Chinese text shows as empty boxes.
TEST_F(Win32RuntimeWork, EveryCaptionHasAFontWithItsCharacters)
{
    HandlerTable handlers;
    std::vector<std::string> missing;
    const auto checkWindow = [&](const forms::Form& form) {
        HDC dc = GetDC(nullptr);
        for (const forms::Control& c : form.controls) {
            HWND w = gui.ControlHwnd({form.name, c.name});
            const std::wstring caption = ShownUtf8(c.caption);
            if (!w || caption.empty() || c.kind == forms::Kind::EditBox)
                continue;
            HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)));
            std::vector<WORD> glyphs(caption.size());
            GetGlyphIndicesW(dc, caption.c_str(), static_cast<int>(caption.size()), glyphs.data(),
                             GGI_MARK_NONEXISTING_GLYPHS);
            SelectObject(dc, previous);
            for (std::size_t i = 0; i < caption.size(); ++i)
                if (glyphs[i] == 0xFFFF && caption[i] != L'\r' && caption[i] != L'\n')
                    missing.push_back(form.name + "/" + c.name);
        }
        ReleaseDC(nullptr, dc);
    };
    handlers.OnWindow(Prompt, Event::Created, [&] {
        user.whenShown(Prompt, [&] {
            checkWindow(forms::passwordPromptWindow());
            gui.Destroy(Prompt);
        });
    });
    Start(std::move(handlers));
    checkWindow(forms::mainWindow());
    gui.ShowModal(Prompt);
    EXPECT_EQ(missing, std::vector<std::string>{});
}

// A window moved to a screen of twice the resolution is laid out anew: every
// control twice the size, in twice the font.
TEST_F(Win32RuntimeWork, AWindowOnAScreenOfAnotherResolutionIsLaidOutForIt)
{
    Start();
    HWND main = gui.WindowHwnd(Main);
    RECT suggested{40, 30, 40 + 2 * 831, 30 + 2 * 601};
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    RECT client{};
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 2 * 831);
    EXPECT_EQ(client.bottom, 2 * 601);
    RECT outer{};
    GetWindowRect(main, &outer);
    EXPECT_EQ(outer.left, 40);
    EXPECT_EQ(outer.top, 30);
    for (const forms::Control& c : forms::mainWindow().controls) {
        HWND w = hwnd({Main, c.name});
        if (!w)
            continue;
        SCOPED_TRACE(c.name);
        const RECT r = rectInParent(w);
        EXPECT_EQ(r.left, 2 * c.rect.left);
        EXPECT_EQ(r.top, 2 * c.rect.top);
        EXPECT_EQ(r.right - r.left, 2 * c.rect.width);
        EXPECT_EQ(r.bottom - r.top, 2 * c.rect.height);
        // The boxes that only hold or show pictures have no font.
        if (HFONT drawnIn = reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)); c.kind == forms::Kind::Label ||
                                                                                      c.kind == forms::Kind::PushButton) {
            LOGFONTW font{};
            GetObjectW(drawnIn, sizeof(font), &font);
            EXPECT_EQ(font.lfHeight, -2 * (c.font ? c.font->pixelHeight : 12));
        }
    }
    // The pictures are drawn at their new size: the close button's X reaches
    // its lower right, where a picture of the old size would end.
    const Picture close = pictureOf(hwnd({Main, "启动窗口关闭按钮"}));
    ASSERT_EQ(close.width, 72);
    EXPECT_LT(GetRValue(close.at(42, 24)), 80);
}

} // namespace
} // namespace yc
