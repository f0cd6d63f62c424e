/*
 * Checks what the fake runtime offers its tests: queued dialog answers, refused input on hidden
 * pages, typing by character, and errors for a test's own mistakes. Each test starts with a fresh
 * runtime that has the main window loaded and no handlers, and installs its own where it counts
 * events.
 */
#include "platform/fake/fake_runtime.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace yc {
namespace {

using namespace yc::literals;

const ControlRef OpenDialog{forms::MainWindowName, "通用对话框1"};
const ControlRef FolderButton{forms::MainWindowName, "选择文件夹"};
const ControlRef FolderPage{forms::MainWindowName, "主选项2窗口"};
const ControlRef PathBox{forms::MainWindowName, "文件名编辑框"};

class FakeRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { runtime.LoadStartWindow(forms::MainWindowName); }
    FakeRuntime runtime;
};

TEST_F(FakeRuntimeTest, DialogsAnswerFromTheQueueAndRecordWhatWasProposed)
{
    runtime.SetFileName(OpenDialog, "/proposed"_t);
    runtime.QueueDialogAnswer("/chosen"_t);
    runtime.QueueDialogAnswer(std::nullopt);
    EXPECT_TRUE(runtime.ShowDialog(OpenDialog));
    EXPECT_EQ(runtime.FileName(OpenDialog), "/chosen"_t);
    // The second answer is a cancel, so the path chosen first must survive it.
    EXPECT_FALSE(runtime.ShowDialog(OpenDialog));
    EXPECT_EQ(runtime.FileName(OpenDialog), "/chosen"_t);
    ASSERT_EQ(runtime.DialogsShown().size(), 2u);
    EXPECT_EQ(runtime.DialogsShown()[0].proposed, "/proposed"_t);
    // Both answers are used up by now.
    EXPECT_THROW(runtime.ShowDialog(OpenDialog), std::logic_error);
}

TEST_F(FakeRuntimeTest, ControlsOnAHiddenPageTakeNoInput)
{
    int clicks = 0;
    HandlerTable handlers;
    handlers.On(FolderButton, Event::Clicked, [&] { ++clicks; });
    runtime.SetHandlers(std::move(handlers));
    // The page starts hidden, so this click must not reach the handler; the final count of 1
    // confirms it.
    EXPECT_FALSE(runtime.Click(FolderButton));
    runtime.SetVisible(FolderPage, true);
    EXPECT_TRUE(runtime.Click(FolderButton));
    EXPECT_EQ(clicks, 1);
}

TEST_F(FakeRuntimeTest, TypingGoesCharacterByCharacter)
{
    int changes = 0;
    HandlerTable handlers;
    handlers.On(PathBox, Event::ContentChanged, [&] { ++changes; });
    runtime.SetHandlers(std::move(handlers));
    // Two characters of unequal length, 2 bytes and 1: an event per byte would give 3 changes.
    runtime.Type(PathBox, "密a"_t);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(runtime.Content(PathBox), "密a"_t);
}

TEST_F(FakeRuntimeTest, MistakesOfTheTestAreReported)
{
    EXPECT_THROW(runtime.Caption({forms::MainWindowName, "没有这个"}), std::logic_error);
    EXPECT_THROW(runtime.ShowModal(forms::PasswordSetWindowName), std::logic_error);  // its user never closes it
    // A user who does nothing leaves the start window in place.
    runtime.SetMainUser([] {});
    EXPECT_THROW(runtime.RunMessageLoop(), std::logic_error);
}

} // namespace
} // namespace yc
