#include "platform/win32/gui/tests/win32_runtime_fixture.h"

#include <iostream>

namespace yc {
namespace {

const ControlRef WebPanelView{Main, "首页超文本浏览框"};

RECT clientRect(HWND hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
}

bool sameRect(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

class Win32WebView : public Win32RuntimeTest {};

TEST_F(Win32WebView, TheWebViewHoldsTheBrowserControlFittedToItsSize)
{
    Start();
    const HWND view = hwnd(WebPanelView);
    ASSERT_TRUE(IsWindow(view));
    EXPECT_TRUE(IsWindowVisible(view));
    const HWND browser = GetWindow(view, GW_CHILD);
    if (!browser) {
        // Where the system has no browser control the view stays the empty panel.
        std::cout << "no browser control on this system: the web view stays empty\n";
        const Picture shown = pictureOf(view);
        ASSERT_GT(shown.width, 0);
        EXPECT_EQ(shown.at(shown.width / 2, shown.height / 2), RGB(255, 255, 255));
        return;
    }
    EXPECT_EQ(GetParent(browser), view);
    EXPECT_TRUE(sameRect(rectInParent(browser), clientRect(view)));
    const RECT before = rectInParent(view);
    SetWindowPos(view, nullptr, 0, 0, before.right - before.left - 40, before.bottom - before.top - 30,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Win32User::settle();
    ASSERT_TRUE(IsWindow(browser));
    EXPECT_TRUE(sameRect(rectInParent(browser), clientRect(view)));
}

TEST_F(Win32WebView, TheWebViewsUrlReadsBackWhatWasWrittenAndTheNextWriteReplacesIt)
{
    Start();
    // Addresses on no network: the tests send nothing out.
    const Text addresses[] = {
        "res://yanchuan.exe/w5a.html"_t,
        "res://yanchuan.exe/网页.html#说明"_t,
        // Bytes that name no address: kept all the same.
        Text::fromBytesOf("res://\xff\xfe/"),
    };
    for (const Text& address : addresses) {
        gui.SetUrl(WebPanelView, address);
        EXPECT_EQ(gui.Url(WebPanelView), address) << address.bytes();
        Win32User::settle();
        EXPECT_EQ(gui.Url(WebPanelView), address) << address.bytes();
    }
    // A control that is no web view takes no Url.
    gui.SetUrl(PathBox, "about:blank"_t);
    EXPECT_EQ(gui.Url(PathBox), Text{});
}

TEST_F(Win32WebView, AWindowWithItsWebPanelGoesAndComesBackWhileItsPageLoads)
{
    for (int round = 0; round < 2; ++round) {
        Start();
        const HWND view = hwnd(WebPanelView);
        gui.SetUrl(WebPanelView, "res://yanchuan.exe/w5a.html"_t);
        gui.Destroy(Main);
        Win32User::settle();
        EXPECT_EQ(gui.WindowHwnd(Main), nullptr);
        EXPECT_FALSE(IsWindow(view));
    }
}

} // namespace
} // namespace yc
