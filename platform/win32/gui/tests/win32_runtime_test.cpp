#include "platform/win32/gui/tests/win32_runtime_fixture.h"

#include <oleacc.h>

#include <map>

namespace yc {
namespace {

bool paintsItsOwnText(forms::Kind kind)
{
    return kind == forms::Kind::Label || kind == forms::Kind::PushButton || kind == forms::Kind::CheckBox ||
           kind == forms::Kind::EditBox || kind == forms::Kind::PasswordBox;
}

// How far down the control lies among its siblings: 0 for the topmost.
int depthOf(HWND hwnd)
{
    int depth = 0;
    for (HWND above = GetWindow(hwnd, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV))
        ++depth;
    return depth;
}

bool overlap(const forms::Rect& a, const forms::Rect& b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// What assistive technology calls the control.
std::wstring spokenNameOf(HWND hwnd)
{
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&accessible))))
        return {};
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring spoken;
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name)
        spoken.assign(name, SysStringLen(name));
    SysFreeString(name);
    accessible->Release();
    return spoken;
}

// Where two controls overlap, the one listed later lies above.
void expectStackedAsListed(const Win32Runtime& gui, const forms::Form& form)
{
    for (auto lower = form.controls.begin(); lower != form.controls.end(); ++lower)
        for (auto upper = std::next(lower); upper != form.controls.end(); ++upper) {
            HWND below = gui.ControlHwnd({form.name, lower->name});
            HWND above = gui.ControlHwnd({form.name, upper->name});
            if (below && above && lower->parent == upper->parent && overlap(lower->rect, upper->rect)) {
                EXPECT_LT(depthOf(above), depthOf(below)) << upper->name << " over " << lower->name;
            }
        }
}

// Every control of a window, as its form lays it out, at the layout's resolution.
void expectBuiltAsLaidOut(const Win32Runtime& gui, const forms::Form& form)
{
    HWND top = gui.WindowHwnd(form.name);
    ASSERT_NE(top, nullptr);
    RECT client{};
    GetClientRect(top, &client);
    EXPECT_EQ(client.right, form.width);
    EXPECT_EQ(client.bottom, form.height);
    EXPECT_EQ(windowText(top), ShownUtf8(form.caption));
    EXPECT_EQ(!(GetWindowLongPtrW(top, GWL_STYLE) & WS_CAPTION), form.frameless);
    EXPECT_NE(SendMessageW(top, WM_GETICON, ICON_BIG, 0), 0);
    expectStackedAsListed(gui, form);
    for (const forms::Control& c : form.controls) {
        SCOPED_TRACE(c.name);
        HWND w = gui.ControlHwnd({form.name, c.name});
        if (c.kind == forms::Kind::OpenDialog || c.kind == forms::Kind::SaveDialog) {
            EXPECT_EQ(w, nullptr);
            continue;
        }
        ASSERT_NE(w, nullptr);
        HWND parent = c.parent.empty() ? top : gui.ControlHwnd({form.name, c.parent});
        EXPECT_EQ(GetParent(w), parent);
        const RECT r = rectInParent(w);
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right - r.left, c.rect.width);
        EXPECT_EQ(r.bottom - r.top, c.rect.height);
        EXPECT_EQ(bool(GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE), c.visible);
        EXPECT_EQ(bool(IsWindowEnabled(w)), !c.disabled);
        if (paintsItsOwnText(c.kind)) {
            EXPECT_EQ(windowText(w), ShownUtf8(c.caption));
        }
        if (c.kind == forms::Kind::EditBox || c.kind == forms::Kind::PasswordBox) {
            EXPECT_EQ(bool(GetWindowLongPtrW(w, GWL_STYLE) & ES_PASSWORD), c.kind == forms::Kind::PasswordBox);
        }
        // A box that a label names is called by that label's text.
        if (!c.names.empty()) {
            EXPECT_EQ(spokenNameOf(gui.ControlHwnd({form.name, c.names})), ShownUtf8(c.caption));
        }
        // A control no text names is called by its spoken name.
        if (!c.spokenName.empty() && !paintsItsOwnText(c.kind)) {
            EXPECT_EQ(windowText(w), ShownUtf8(c.spokenName));
        }
        if (!c.spokenName.empty() && c.kind == forms::Kind::ImageButton) {
            EXPECT_EQ(spokenNameOf(w), ShownUtf8(c.spokenName));
        }
    }
}

TEST_F(Win32RuntimeTest, EveryWindowIsBuiltAsItsFormLaysItOut)
{
    HandlerTable handlers;
    for (const std::string& modal : {Prompt, SetWindow})
        handlers.OnWindow(modal, Event::Created, [this, modal] {
            user.whenShown(modal, [this, modal] {
                expectBuiltAsLaidOut(gui, *forms::formNamed(modal));
                gui.Destroy(modal);
            });
        });
    Start(std::move(handlers));
    expectBuiltAsLaidOut(gui, forms::mainWindow());
    gui.ShowModal(Prompt);
    gui.ShowModal(SetWindow);
    EXPECT_EQ(gui.WindowHwnd(SetWindow), nullptr);
}

TEST_F(Win32RuntimeTest, AUserEditReplacesTheWrittenBytes)
{
    Start();
    const Text raw = Text::fromBytesOf(std::string("\xff\x80K", 3));
    gui.SetContent(PasswordBox, raw);
    ASSERT_EQ(gui.Content(PasswordBox), raw);
    ASSERT_TRUE(user.type(PasswordBox, L"新a"));
    const std::wstring shown = windowText(hwnd(PasswordBox));
    EXPECT_EQ(shown.substr(shown.size() - 2), L"新a");
    EXPECT_EQ(gui.Content(PasswordBox), TextOfShown(shown));
    EXPECT_EQ(gui.Content(PasswordBox).right(3), "新a"_t);
}

TEST_F(Win32RuntimeTest, ALabelCaptionIsOnScreenBeforeTheWriteReturns)
{
    Start();
    const Picture before = pictureOf(hwnd(StatusLine));
    gui.SetCaption(StatusLine, "加密：正在加密，请稍等..."_t);
    EXPECT_NE(pictureOf(hwnd(StatusLine)), before);
    EXPECT_EQ(windowText(hwnd(StatusLine)), L"加密：正在加密，请稍等...");
    EXPECT_EQ(gui.Caption(StatusLine), "加密：正在加密，请稍等..."_t);
}

struct FittedTextCase {
    const char* control;
    bool onFolderPage;
    const char* caption;  // written before the look; null keeps the layout's
};

class FittedText : public Win32RuntimeTest, public ::testing::WithParamInterface<FittedTextCase> {};

// Every line of a text of several lines shows within its box: ink in the box's last
// rows (the last line is there) and none on its bottom row (nothing is cut there).
TEST_P(FittedText, TheLastLineShowsInsideTheBox)
{
    const FittedTextCase& c = GetParam();
    Start();
    gui.SetVisible(FolderPage, c.onFolderPage);
    if (c.caption)
        gui.SetCaption({Main, c.control}, Text::fromUtf8(c.caption));
    HWND label = hwnd({Main, c.control});
    RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const Picture picture = pictureOf(label);
    const COLORREF background = picture.at(picture.width - 1, 0);
    const auto inkIn = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (picture.at(x, y) != background)
                    return true;
        return false;
    };
    const int lastLine = picture.height / 4;
    EXPECT_TRUE(inkIn(picture.height - lastLine, picture.height - 1));
    EXPECT_FALSE(inkIn(picture.height - 1, picture.height));
}

INSTANTIATE_TEST_SUITE_P(
    Notes, FittedText,
    ::testing::Values(FittedTextCase{"标签5", true, nullptr}, FittedTextCase{"标签1", false, nullptr},
                      FittedTextCase{"状态栏1", true, "程序加密失败！\r\n文件夹可能正在使用或无法改名。"},
                      FittedTextCase{"状态栏1", true, "程序已完成恢复！\r\n请到文件夹所在目录查看！"}));

TEST_F(Win32RuntimeTest, FileDialogsShowTheirTitleProposeTheFileNameAndKeepItOnCancel)
{
    Start();
    gui.SetFileName(SaveDialog, "C:\\已加密文件\\a.txt"_t);
    dialogs.QueueSaveFile(L"C:\\b 文件.bin");
    EXPECT_TRUE(gui.ShowDialog(SaveDialog));
    EXPECT_EQ(gui.FileName(SaveDialog), "C:\\b 文件.bin"_t);
    dialogs.QueueOpenFile(std::nullopt);
    EXPECT_FALSE(gui.ShowDialog(OpenDialog));
    EXPECT_EQ(gui.FileName(OpenDialog), ""_t);
    // A name with a lone surrogate is one no Text holds: no choice.
    dialogs.QueueSaveFile(std::wstring(L"C:\\a") + wchar_t(0xD800) + L".bin");
    EXPECT_FALSE(gui.ShowDialog(SaveDialog));
    EXPECT_EQ(gui.FileName(SaveDialog), "C:\\b 文件.bin"_t);

    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(dialogs.shown()[0].title, L"请输入欲保存到的文件名：");
    EXPECT_EQ(dialogs.shown()[0].text, L"C:\\已加密文件\\a.txt");
    EXPECT_EQ(dialogs.shown()[0].owner, gui.WindowHwnd(Main));
    EXPECT_EQ(dialogs.shown()[1].kind, ScriptedDialogs::Kind::OpenFile);
    EXPECT_EQ(dialogs.shown()[1].title, L"请输入欲加解密的文件名：");
}

TEST_F(Win32RuntimeTest, MessagesGoThroughTheSeamOverTheWindowOnTop)
{
    Start();
    gui.ShowMessage("没有找到U盘"_t, MessageStyle::Error);
    user.whenShown(Prompt, [&] {
        gui.ShowMessage("密码错误"_t, MessageStyle::Error);
        gui.Destroy(Prompt);
    });
    HWND prompt = nullptr;
    HandlerTable handlers;
    handlers.OnWindow(Prompt, Event::Created, [&] { prompt = gui.WindowHwnd(Prompt); });
    gui.SetHandlers(std::move(handlers));
    gui.ShowModal(Prompt);

    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Kind::Message);
    EXPECT_EQ(dialogs.shown()[0].text, L"没有找到U盘");
    EXPECT_EQ(dialogs.shown()[0].owner, gui.WindowHwnd(Main));
    EXPECT_EQ(dialogs.shown()[1].owner, prompt);
    EXPECT_NE(prompt, nullptr);
}

TEST_F(Win32RuntimeTest, WindowsBeneathAModalWindowTakeNoInput)
{
    int encryptClicks = 0;
    std::vector<std::vector<Text>> drops;
    HandlerTable handlers;
    handlers.On(EncryptButton, Event::Clicked, [&] { ++encryptClicks; });
    handlers.OnWindow(Main, Event::Dropped, [&] { drops.push_back(gui.DroppedPaths(Main)); });
    Start(std::move(handlers));
    user.whenShown(Prompt, [&] {
        user.click(EncryptButton);
        Win32User::drop(gui.WindowHwnd(Main), {L"C:\\a.txt"});
        gui.Destroy(Prompt);
    });
    gui.ShowModal(Prompt);
    EXPECT_EQ(encryptClicks, 0);
    EXPECT_TRUE(drops.empty());
    user.click(EncryptButton);
    EXPECT_EQ(encryptClicks, 1);
}

TEST_F(Win32RuntimeTest, APasswordWindowOpensCentredOverTheWindowItBelongsTo)
{
    Start();
    HWND main = gui.WindowHwnd(Main);
    SetWindowPos(main, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT placed{};
    HWND owner = nullptr;
    user.whenShown(SetWindow, [&] {
        HWND top = gui.WindowHwnd(SetWindow);
        GetWindowRect(top, &placed);
        owner = GetWindow(top, GW_OWNER);
        gui.Destroy(SetWindow);
    });
    gui.ShowModal(SetWindow);
    RECT over{};
    GetWindowRect(main, &over);
    EXPECT_LE(std::abs((placed.left + placed.right) - (over.left + over.right)), 2);
    EXPECT_LE(std::abs((placed.top + placed.bottom) - (over.top + over.bottom)), 2);
    // Owned, the window stays above the main window and has no taskbar button.
    EXPECT_EQ(owner, main);
}

TEST_F(Win32RuntimeTest, TheKeysComeBackToTheMainWindowWhenAChainOfPasswordWindowsCloses)
{
    Start();
    ASSERT_TRUE(user.click(PathBox));
    // The set window opens over the prompt, which goes once the set window has gone.
    user.whenShown(Prompt, [&] {
        user.whenShown(SetWindow, [&] { gui.Destroy(SetWindow); });
        gui.ShowModal(SetWindow);
        gui.Destroy(Prompt);
    });
    gui.ShowModal(Prompt);
    Win32User::settle();
    EXPECT_EQ(GetActiveWindow(), gui.WindowHwnd(Main));
    EXPECT_TRUE(IsWindowEnabled(gui.WindowHwnd(Main)));
    for (wchar_t c : std::wstring(L"typed")) {
        INPUT down{INPUT_KEYBOARD};
        down.ki.wScan = c;
        down.ki.dwFlags = KEYEVENTF_UNICODE;
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        Win32User::send({down, up});
    }
    EXPECT_EQ(gui.Content(PathBox), "typed"_t);
}

TEST_F(Win32RuntimeTest, ClosingTheStartWindowAnyWayEndsTheMessageLoop)
{
    Start();
    PostMessageW(gui.WindowHwnd(Main), WM_CLOSE, 0, 0);
    gui.RunMessageLoop();
    EXPECT_EQ(gui.WindowHwnd(Main), nullptr);
}

TEST_F(Win32RuntimeTest, DestroyingAPasswordWindowLeavesTheMessageLoopRunning)
{
    Start();
    std::vector<std::string> log;
    Win32User::soon([&] {
        user.whenShown(Prompt, [&] { gui.Destroy(Prompt); });
        gui.ShowModal(Prompt);
        log.push_back("modal returned");
        // Runs only if the loop still dispatches after the password window is gone.
        Win32User::soon([&] {
            log.push_back("loop still running");
            gui.Destroy(Main);
        });
    });
    gui.RunMessageLoop();
    EXPECT_EQ(log, (std::vector<std::string>{"modal returned", "loop still running"}));
    EXPECT_EQ(gui.WindowHwnd(Main), nullptr);
}

TEST_F(Win32RuntimeTest, TheMinimizeStateIsTheWindowsOwn)
{
    Start();
    gui.SetWindowState(Main, WindowState::Minimized);
    EXPECT_TRUE(IsIconic(gui.WindowHwnd(Main)));
    EXPECT_EQ(gui.GetWindowState(Main), WindowState::Minimized);
    ShowWindow(gui.WindowHwnd(Main), SW_RESTORE);
    EXPECT_EQ(gui.GetWindowState(Main), WindowState::Normal);
    EXPECT_TRUE(gui.Visible({Main, "主选项1窗口"}));
}

} // namespace
} // namespace yc
