#include "platform/win32/gui/tests/win32_runtime_fixture.h"

#include <algorithm>

namespace yc {
namespace {

class Win32RuntimeKeys : public Win32RuntimeTest {};

struct DialogKeyCase {
    std::string window;
    // Typed into this box first; then, if given, the focus moves to `focusedButton`.
    std::string box;
    std::string focusedButton;
    WORD key;
    // The button the key clicked, or empty when it closed the window unclicked.
    std::string clicked;
    friend void PrintTo(const DialogKeyCase& k, std::ostream* os)
    {
        *os << k.window << " " << k.box << " " << k.focusedButton << " key " << k.key;
    }
};

class DialogKeys : public Win32RuntimeTest, public ::testing::WithParamInterface<DialogKeyCase> {};

TEST_P(DialogKeys, EnterClicksTheFocusedButtonOrTheOneTheBoxIsTypedForAndEscapeCloses)
{
    const DialogKeyCase& k = GetParam();
    std::vector<std::string> clicked;
    HandlerTable handlers;
    for (const forms::Control& c : forms::formNamed(k.window)->controls)
        if (c.kind == forms::Kind::PushButton)
            handlers.On({k.window, c.name}, Event::Clicked, [&, name = c.name] {
                clicked.push_back(name);
                gui.Destroy(k.window);
            });
    Start(std::move(handlers));
    bool keyDidNothing = false;
    user.whenShown(k.window, [&] {
        if (!user.type({k.window, k.box}, L"pw"))
            ADD_FAILURE() << "the box took no typing";
        if (!k.focusedButton.empty())
            SetFocus(hwnd({k.window, k.focusedButton}));
        Win32User::press(k.key);
        if (gui.WindowHwnd(k.window)) {
            keyDidNothing = true;
            gui.Destroy(k.window);
        }
    });
    gui.ShowModal(k.window);
    EXPECT_FALSE(keyDidNothing);
    EXPECT_EQ(clicked, k.clicked.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.clicked});
}

INSTANTIATE_TEST_SUITE_P(PasswordWindows, DialogKeys,
                         ::testing::Values(DialogKeyCase{Prompt, "编辑框1", "", VK_RETURN, "超级按钮2"},
                                           DialogKeyCase{SetWindow, "编辑框2", "", VK_RETURN, "超级按钮2"},
                                           DialogKeyCase{SetWindow, "编辑框1", "超级按钮1", VK_RETURN, "超级按钮1"},
                                           DialogKeyCase{Prompt, "编辑框1", "", VK_ESCAPE, ""},
                                           DialogKeyCase{SetWindow, "编辑框1", "", VK_ESCAPE, ""}));

TEST_F(Win32RuntimeKeys, EnterInTheMainWindowClicksTheFocusedButtonOrWhatTheBoxIsTypedFor)
{
    const ControlRef confirmBox{Main, "密码编辑框1"};
    const ControlRef folderPassword{Main, "文件夹密码框"};
    const ControlRef restoreButton{Main, "恢复文件夹"};
    std::vector<std::string> clicked;
    HandlerTable handlers;
    handlers.On(EncryptButton, Event::Clicked, [&] { clicked.push_back("加密"); });
    handlers.On(restoreButton, Event::Clicked, [&] { clicked.push_back("恢复文件夹"); });
    Start(std::move(handlers));
    ASSERT_TRUE(user.click(PathBox));
    Win32User::press(VK_RETURN);  // the path box is typed for no button
    SetFocus(hwnd(EncryptButton));
    Win32User::press(VK_RETURN);
    // A held key's repeats click no more.
    SendMessageW(hwnd(EncryptButton), WM_KEYDOWN, VK_RETURN, 1 | (1 << 30));
    ASSERT_TRUE(user.type(PasswordBox, L"pw"));
    Win32User::press(VK_RETURN);  // the password alone could be for either button
    ASSERT_TRUE(user.type(confirmBox, L"pw"));
    Win32User::press(VK_RETURN);
    EXPECT_EQ(gui.Content(confirmBox), "pw"_t);

    gui.SetVisible(FolderPage, true);
    gui.SetDisabled(folderPassword, false);
    gui.SetDisabled(restoreButton, true);
    ASSERT_TRUE(user.type(folderPassword, L"pw"));
    Win32User::press(VK_RETURN);  // nothing while 恢复文件夹 is disabled
    gui.SetDisabled(restoreButton, false);
    Win32User::press(VK_RETURN);
    EXPECT_EQ(clicked, (std::vector<std::string>{"加密", "加密", "恢复文件夹"}));
}

// The tabs are pictures; a keyboard user reaches the folder page through them.
TEST_F(Win32RuntimeKeys, TabReachesThePicturesThatAnswerAClick)
{
    int folderTabClicks = 0;
    HandlerTable handlers;
    handlers.On(FolderTab, Event::Clicked, [&] { ++folderTabClicks; });
    Start(std::move(handlers));
    ASSERT_TRUE(user.click(PathBox));
    for (int i = 0; i < 10 && GetFocus() != hwnd(FolderTab); ++i)
        Win32User::press(VK_TAB, VK_SHIFT);
    ASSERT_EQ(GetFocus(), hwnd(FolderTab));
    Win32User::press(VK_SPACE);
    Win32User::press(VK_RETURN);
    EXPECT_EQ(folderTabClicks, 2);
    // The file tab answers no click in this test: it is no stop.
    EXPECT_FALSE(GetWindowLongPtrW(hwnd({Main, "主选项1"}), GWL_STYLE) & WS_TABSTOP);
}

TEST_F(Win32RuntimeKeys, AClickOnAPictureLeavesTheKeysWhereTheUserWasTyping)
{
    int folderTabClicks = 0;
    HandlerTable handlers;
    handlers.On(FolderTab, Event::Clicked, [&] { ++folderTabClicks; });
    Start(std::move(handlers));
    ASSERT_TRUE(user.type(PathBox, L"a"));
    ASSERT_TRUE(user.click(FolderTab));
    EXPECT_EQ(folderTabClicks, 1);
    EXPECT_EQ(GetFocus(), hwnd(PathBox));
}

// Keys beyond the mouse and typing that the shared suite tries: mnemonics, the
// focus and Tab never reach what the folder page covers.
TEST_F(Win32RuntimeKeys, ControlsBeneathAShownPageTakeNoKeys)
{
    int encryptClicks = 0;
    HandlerTable handlers = withPictureButtonsAnswering({});
    handlers.On(EncryptButton, Event::Clicked, [&] { ++encryptClicks; });
    Start(std::move(handlers));
    // The focus starts in the first box, not on the first picture button.
    EXPECT_EQ(focusedControl(), "文件名编辑框");
    ASSERT_TRUE(user.type(PasswordBox, L"ab"));
    gui.SetDisabled(DecryptButton, true);

    gui.SetVisible(FolderPage, true);
    Win32User::press('E', VK_MENU);
    EXPECT_EQ(encryptClicks, 0);
    // The focus leaves the box now out of sight for the page shown.
    EXPECT_TRUE(IsChild(hwnd(FolderPage), GetFocus())) << focusedControl();
    INPUT down{INPUT_KEYBOARD};
    down.ki.wScan = L'c';
    down.ki.dwFlags = KEYEVENTF_UNICODE;
    INPUT up = down;
    up.ki.dwFlags |= KEYEVENTF_KEYUP;
    Win32User::send({down, up});
    EXPECT_EQ(gui.Content(PasswordBox), "ab"_t);
    // Once round the focus chain, until it comes back to where it was.
    std::vector<std::string> reached;
    while (reached.size() < 40) {
        Win32User::press(VK_TAB);
        const std::string focused = focusedControl();
        if (focused.empty() || std::ranges::find(reached, focused) != reached.end())
            break;
        reached.push_back(focused);
    }
    EXPECT_GT(std::ranges::count_if(reached, [&](const std::string& name) {
                  return IsChild(hwnd(FolderPage), hwnd({Main, name}));
              }),
              1);
    for (const char* name : {"文件名编辑框", "浏览按钮", "密码编辑框", "密码编辑框1", "u盘密码框", "已加密文件超级按钮",
                             "查看已解密文件超级按钮", "加密", "解密"})
        EXPECT_EQ(std::ranges::find(reached, name), reached.end()) << name;

    // Back on the file page, the focus leaves the folder page for the page shown,
    // also while another window is active (a drop from a file manager).
    SetFocus(hwnd({Main, "编辑框1"}));
    HWND fileManager = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 900, 700, 100, 100, nullptr,
                                       nullptr, nullptr, nullptr);
    SetForegroundWindow(fileManager);
    Win32User::settle();
    ASSERT_EQ(GetActiveWindow(), fileManager);
    gui.SetVisible(FolderPage, false);
    DestroyWindow(fileManager);
    SetForegroundWindow(gui.WindowHwnd(Main));
    Win32User::settle();
    EXPECT_EQ(focusedControl(), "文件名编辑框");
    Win32User::press('E', VK_MENU);
    EXPECT_EQ(encryptClicks, 1);
    // What a handler disabled stays so once in sight again.
    EXPECT_TRUE(gui.Disabled(DecryptButton));
    EXPECT_FALSE(IsWindowEnabled(hwnd(DecryptButton)));
}

TEST_F(Win32RuntimeKeys, TabGoesThroughTheFolderPageAsTheEyeReadsIt)
{
    Start();
    gui.SetVisible(FolderPage, true);
    for (const char* name : {"文件夹密码框", "加密文件夹", "恢复文件夹"})
        gui.SetDisabled({Main, name}, false);
    const std::vector<std::string> order = forms::mainWindow().tabOrder;
    ASSERT_TRUE(user.click({Main, order.front()}));
    std::vector<std::string> visited{order.front()};
    while (visited.size() < order.size()) {
        Win32User::press(VK_TAB);
        visited.push_back(focusedControl());
    }
    EXPECT_EQ(visited, order);
    // Rows top to bottom on screen.
    std::vector<LONG> rows;
    for (const std::string& name : order) {
        RECT r{};
        GetWindowRect(hwnd({Main, name}), &r);
        MapWindowPoints(nullptr, gui.WindowHwnd(Main), reinterpret_cast<POINT*>(&r), 2);
        rows.push_back(r.top / 20);
    }
    EXPECT_TRUE(std::ranges::is_sorted(rows));
}

// Alt with a letter that no mnemonic answers, in a password box and in the folder
// path box where Alt+D does not reach the covered 解密 button.
TEST_F(Win32RuntimeKeys, AltWithALetterTypesNothingIntoABox)
{
    int decryptClicks = 0;
    HandlerTable handlers;
    handlers.On(DecryptButton, Event::Clicked, [&] { ++decryptClicks; });
    Start(std::move(handlers));
    ASSERT_TRUE(user.type(PasswordBox, L"ab"));
    Win32User::press('Q', VK_MENU);
    EXPECT_EQ(gui.Content(PasswordBox), "ab"_t);
    // An editing key with Alt still edits: Alt+Backspace undoes the typing.
    Win32User::press(VK_BACK, VK_MENU);
    const Text undone = gui.Content(PasswordBox);
    EXPECT_NE(undone, "ab"_t);
    EXPECT_EQ("ab"_t.left(undone.size()), undone);

    const ControlRef folderPath{Main, "编辑框1"};
    gui.SetVisible(FolderPage, true);
    const Text before = gui.Content(folderPath);
    ASSERT_TRUE(user.type(folderPath, L"\\x"));
    Win32User::press('D', VK_MENU);
    EXPECT_EQ(gui.Content(folderPath), before + "\\x"_t);
    EXPECT_EQ(decryptClicks, 0);
}

} // namespace
} // namespace yc
