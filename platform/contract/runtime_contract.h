/*
 * Runs GoogleTest cases against a GuiRuntime reached through a Driver and compares what the
 * getters return and what the handlers log with exact expected values. Each test starts the driver
 * once with its handler table, then acts as the program through the runtime's setters or as the
 * user through the driver. Handlers write into locals of the test body, and the order of their log
 * entries shows which event ran inside which call. The tests are templates: a binding includes
 * this header and instantiates the suite with its own Driver type.
 */
#pragma once
// One suite of behaviour that every GuiRuntime must show, run against each binding.
// A binding's test supplies a Driver:
//   GuiRuntime& Runtime();
//   void Start(HandlerTable);                     // SetHandlers, then LoadStartWindow("MainWindow")
//   void Click(const ControlRef&);                // as the user, with the mouse
//   void Type(const ControlRef&, const Text&);    // as the user, with the keyboard
//   void WhenShown(const std::string& window, std::function<void()> user);  // acts inside ShowModal
//   void Drop(const std::string& window, std::vector<Text> paths);  // as the user, from a file manager
//   void WhileBusy(std::function<void()> user);   // acts inside the next RunBusy, while its work runs
#include "forms/form.h"
#include "platform/gui_runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace yc::contract {

// The second strings are lookup keys, not display text, so they must match the control names byte
// for byte.
inline const ControlRef PathBox{forms::MainWindowName, "文件名编辑框"};
inline const ControlRef PasswordBox{forms::MainWindowName, "密码编辑框"};
inline const ControlRef StatusLine{forms::MainWindowName, "状态栏"};
inline const ControlRef EncryptButton{forms::MainWindowName, "加密"};
inline const ControlRef UsbBox{forms::MainWindowName, "u盘密码框"};
inline const ControlRef SaveDialog{forms::MainWindowName, "通用对话框2"};
inline const ControlRef FolderPage{forms::MainWindowName, "主选项2窗口"};
inline const ControlRef SetPasswordButton{forms::MainWindowName, "选择文件夹1"};

template <class Driver>
class RuntimeContract : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for every test, so no state carries over. The test body's
    // locals are gone before this member is destroyed, so tearing a driver down must raise no
    // event: the handlers refer to those locals.
    Driver driver;
    // Test bodies reach this through this->, since the base class depends on the type parameter.
    GuiRuntime& runtime() { return driver.Runtime(); }
};

TYPED_TEST_SUITE_P(RuntimeContract);

TYPED_TEST_P(RuntimeContract, PropertiesReadBackWhatWasWritten)
{
    this->driver.Start({});
    GuiRuntime& rt = this->runtime();
    using namespace yc::literals;

    // Read before any write, so this checks that the caption comes from the loaded layout.
    EXPECT_EQ(rt.Caption(StatusLine), "状态栏：文件加密可用于发送加密邮件。"_t);
    rt.SetCaption(StatusLine, "加密：创建加密文件成功！"_t);
    EXPECT_EQ(rt.Caption(StatusLine), "加密：创建加密文件成功！"_t);

    rt.SetContent(PathBox, "/tmp/文件 1.txt"_t);
    EXPECT_EQ(rt.Content(PathBox), "/tmp/文件 1.txt"_t);
    // A key may hold bytes that form no character; the box gives them back unchanged.
    const Text raw = Text::fromBytesOf(std::string("K\x01\xff\x80\x5c\xa1Z9", 8));
    // Bytes such as 0xff are not valid UTF-8, so a binding whose toolkit holds Unicode text needs
    // a lossless mapping for them in both directions.
    rt.SetContent(PasswordBox, raw);
    EXPECT_EQ(rt.Content(PasswordBox), raw);

    // The starting states are checked first, so a getter that gives a constant answer cannot pass.
    EXPECT_FALSE(rt.Disabled(EncryptButton));
    rt.SetDisabled(EncryptButton, true);
    EXPECT_TRUE(rt.Disabled(EncryptButton));
    EXPECT_FALSE(rt.Visible(FolderPage));
    rt.SetVisible(FolderPage, true);
    EXPECT_TRUE(rt.Visible(FolderPage));
    rt.SetChecked(UsbBox, true);
    EXPECT_TRUE(rt.Checked(UsbBox));
    rt.SetFileName(SaveDialog, "/tmp/out.bin"_t);
    EXPECT_EQ(rt.FileName(SaveDialog), "/tmp/out.bin"_t);
}

TYPED_TEST_P(RuntimeContract, EveryContentWriteRaisesContentChangedInsideTheWrite)
{
    std::vector<std::string> log;
    // Null until Start returns. A ContentChanged raised while the window loads would go through
    // this null pointer, so loading must not raise one.
    GuiRuntime* rt = nullptr;
    HandlerTable handlers;
    handlers.On(PasswordBox, Event::ContentChanged, [&] {
        log.push_back("password:" + rt->Content(PasswordBox).toUtf8());
        // The nested write is logged between the two password entries. A binding that queued the
        // event would give "password:a", "password done", "path:a" instead.
        rt->SetContent(PathBox, rt->Content(PasswordBox));
        log.push_back("password done");
    });
    handlers.On(PathBox, Event::ContentChanged, [&] { log.push_back("path:" + rt->Content(PathBox).toUtf8()); });
    this->driver.Start(std::move(handlers));
    rt = &this->runtime();
    using namespace yc::literals;

    rt->SetContent(PasswordBox, "a"_t);
    EXPECT_EQ(log, (std::vector<std::string>{"password:a", "path:a", "password done"}));

    log.clear();
    rt->SetContent(PasswordBox, "a"_t);  // the same text again
    rt->SetDisabled(PasswordBox, true);
    rt->SetContent(PasswordBox, ""_t);  // while disabled
    // Two writes give two groups of three entries: the repeated "a" still counts as a change, and
    // so does the empty text written to the disabled box. SetDisabled itself logs nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"password:a", "path:a", "password done", "password:", "path:",
                                             "password done"}));
}

TYPED_TEST_P(RuntimeContract, UserInputReachesOnlyEnabledControls)
{
    int clicks = 0;
    std::vector<bool> checkedSeen;
    std::vector<std::string> typed;
    GuiRuntime* rt = nullptr;
    HandlerTable handlers;
    handlers.On(EncryptButton, Event::Clicked, [&] { ++clicks; });
    handlers.On(UsbBox, Event::Clicked, [&] { checkedSeen.push_back(rt->Checked(UsbBox)); });
    handlers.On(PathBox, Event::ContentChanged, [&] { typed.push_back(rt->Content(PathBox).toUtf8()); });
    this->driver.Start(std::move(handlers));
    rt = &this->runtime();
    using namespace yc::literals;

    this->driver.Click(EncryptButton);
    EXPECT_EQ(clicks, 1);
    rt->SetDisabled(EncryptButton, true);
    this->driver.Click(EncryptButton);
    EXPECT_EQ(clicks, 1);

    this->driver.Click(UsbBox);
    this->driver.Click(UsbBox);
    // The handler reads the box during the click, so the new state must be set before Clicked is
    // raised: true after the first click, false after the second.
    EXPECT_EQ(checkedSeen, (std::vector<bool>{true, false}));

    this->driver.Type(PathBox, "ab"_t);
    // One event per character, each seeing the text so far.
    EXPECT_EQ(typed, (std::vector<std::string>{"a", "ab"}));
    rt->SetDisabled(PathBox, true);
    this->driver.Type(PathBox, "c"_t);
    EXPECT_EQ(rt->Content(PathBox), "ab"_t);
}

// The folder page lies over the file page's controls: out of sight, they take no
// input, while handlers still see the states they set.
TYPED_TEST_P(RuntimeContract, ControlsBeneathAShownPageTakeNoInput)
{
    int clicks = 0;
    HandlerTable handlers;
    handlers.On(EncryptButton, Event::Clicked, [&] { ++clicks; });
    this->driver.Start(std::move(handlers));
    GuiRuntime& rt = this->runtime();
    using namespace yc::literals;

    rt.SetVisible(FolderPage, true);
    this->driver.Click(EncryptButton);
    this->driver.Type(PasswordBox, "a"_t);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(rt.Content(PasswordBox), ""_t);
    // Being covered is kept apart from the disabled flag, which still reads false.
    EXPECT_FALSE(rt.Disabled(EncryptButton));

    rt.SetVisible(FolderPage, false);
    this->driver.Click(EncryptButton);
    this->driver.Type(PasswordBox, "a"_t);
    // One click, not two: input refused while the page was shown is dropped, not delivered later.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(rt.Content(PasswordBox), "a"_t);
}

TYPED_TEST_P(RuntimeContract, CreatedComesOnceBeforeInputAndModalWindowsNest)
{
    std::vector<std::string> log;
    GuiRuntime* rt = nullptr;
    const std::string prompt = forms::PasswordPromptWindowName;
    HandlerTable handlers;
    handlers.OnWindow(forms::MainWindowName, Event::Created, [&] { log.push_back("main created"); });
    handlers.OnWindow(prompt, Event::Created, [&] { log.push_back("prompt created"); });
    handlers.On(SetPasswordButton, Event::Clicked, [&] {
        rt->ShowModal(prompt);
        log.push_back("modal returned");
    });
    handlers.On({prompt, "超级按钮2"}, Event::Clicked, [&] {
        log.push_back("ok clicked");
        // The window is destroyed from inside its own button's handler, so the binding must
        // survive that until the click has unwound.
        rt->Destroy(prompt);
    });
    this->driver.Start(std::move(handlers));
    rt = &this->runtime();
    EXPECT_EQ(log, (std::vector<std::string>{"main created"}));

    rt->SetVisible(FolderPage, true);
    // Set up before the click, because the click does not return until the modal window has
    // closed.
    this->driver.WhenShown(prompt, [&] {
        log.push_back("user sees prompt");
        this->driver.Click({prompt, "超级按钮2"});
    });
    this->driver.Click(SetPasswordButton);
    EXPECT_EQ(log, (std::vector<std::string>{"main created", "prompt created", "user sees prompt", "ok clicked",
                                             "modal returned"}));
}

TYPED_TEST_P(RuntimeContract, ADropRaisesDroppedWithItsPathsExceptWhileBusyWorkRuns)
{
    using namespace yc::literals;
    std::vector<std::vector<Text>> drops;
    GuiRuntime* rt = nullptr;
    HandlerTable handlers;
    handlers.OnWindow(forms::MainWindowName, Event::Dropped,
                      [&] { drops.push_back(rt->DroppedPaths(forms::MainWindowName)); });
    this->driver.Start(std::move(handlers));
    rt = &this->runtime();

    const std::vector<Text> paths{"/tmp/甲 1.txt"_t, "/tmp/乙"_t};
    this->driver.Drop(forms::MainWindowName, paths);
    // An assertion that ends the test, since the next line indexes the first element.
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], paths);

    std::atomic<bool> triedWhileBusy = false;
    this->driver.WhileBusy([&] {
        this->driver.Drop(forms::MainWindowName, {"/tmp/丙"_t});
        triedWhileBusy = true;
    });
    // The work waits for the flag, so the drop surely falls within RunBusy. The driver's action
    // must be able to run meanwhile, or this loop never ends.
    rt->RunBusy([&] {
        while (!triedWhileBusy)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    EXPECT_TRUE(triedWhileBusy);
    EXPECT_EQ(drops.size(), 1u);
    // The refused drop must not replace the stored paths either: the first two are still there.
    EXPECT_EQ(rt->DroppedPaths(forms::MainWindowName), paths);
}

// A new test must be listed here as well as defined above, or GoogleTest reports an error.
REGISTER_TYPED_TEST_SUITE_P(RuntimeContract, PropertiesReadBackWhatWasWritten,
                            EveryContentWriteRaisesContentChangedInsideTheWrite, UserInputReachesOnlyEnabledControls,
                            ControlsBeneathAShownPageTakeNoInput,
                            CreatedComesOnceBeforeInputAndModalWindowsNest,
                            ADropRaisesDroppedWithItsPathsExceptWhileBusyWorkRuns);

} // namespace yc::contract
