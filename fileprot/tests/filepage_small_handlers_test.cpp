/*
 * Drives the file page's smaller handlers through the fixture's gui and checks what they leave in
 * the path box, the status line and the list of opened folders. An answer for the open dialog is
 * queued before the click that shows the dialog. The status line is checked both for its current
 * text and, through its caption history, for having stayed untouched.
 */
#include "fileprot/tests/filepage_fixture.h"

namespace yc {
namespace {

using namespace yc::literals;
using testing_support::FilePageFixture;

using FilePageSmallHandlers = FilePageFixture;

const Text Hint = "加密邮件：双方需要约定密码，并使用相同密码加解密邮件。"_t;

TEST_F(FilePageSmallHandlers, TheChosenFileGoesIntoThePathBoxAndACancelChangesNothing)
{
    chooseInOpenDialog(path("a.txt"));
    EXPECT_EQ(gui.Content(file_page::PathBox), path("a.txt"));

    // An empty answer stands for a cancelled dialog; the path and the dialog's file name must both
    // survive it.
    gui.QueueDialogAnswer(std::nullopt);
    ASSERT_TRUE(gui.Click(file_page::BrowseButton));
    EXPECT_EQ(gui.Content(file_page::PathBox), path("a.txt"));
    EXPECT_EQ(gui.FileName(file_page::OpenDialog), path("a.txt"));
    EXPECT_EQ(gui.CaptionHistory(file_page::StatusLine).size(), 0u);
}

struct FolderButtonCase {
    const char* button;
    const char* folder;
};

class FilePageFolderButtons : public FilePageFixture, public ::testing::WithParamInterface<FolderButtonCase> {};

TEST_P(FilePageFolderButtons, OpenTheirFolderWithoutAMessageEvenWhenItIsMissing)
{
    // With the parent folder gone, the button must still ask the shell to open its folder and must
    // report nothing itself.
    std::filesystem::remove_all(root_ / "program");
    ASSERT_TRUE(gui.Click({forms::MainWindowName, GetParam().button}));
    ASSERT_EQ(shell.openedFolders.size(), 1u);
    EXPECT_EQ(shell.openedFolders[0], joinPath(programDir(), Text::fromUtf8(GetParam().folder)));
    EXPECT_EQ(gui.CaptionHistory(file_page::StatusLine).size(), 0u);
    EXPECT_TRUE(gui.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Both, FilePageFolderButtons,
                         ::testing::Values(FolderButtonCase{"已加密文件超级按钮", "已加密文件"},
                                           FolderButtonCase{"查看已解密文件超级按钮", "已解密文件"}));

TEST_F(FilePageSmallHandlers, AKeystrokeInThePasswordBoxReplacesAResultWithTheHint)
{
    put("plain.txt", "x");
    encryptFile("plain.txt", "plain.enc", "pw"_t);
    // Typing in the confirmation box leaves the result standing; only the password box brings the
    // hint back.
    gui.Type(file_page::ConfirmBox, "z"_t);
    EXPECT_EQ(status(), "加密：创建加密文件成功！"_t);
    gui.Type(file_page::PasswordBox, "z"_t);
    EXPECT_EQ(status(), Hint);
}

TEST_F(FilePageSmallHandlers, WithTheUsbKeyTickedEveryChangeOfThePasswordShowsTheUsbNote)
{
    ASSERT_TRUE(gui.Click(file_page::UsbKeyBox));
    gui.Type(file_page::PasswordBox, "ab"_t);
    EXPECT_EQ(status(), "选择了U盘作为密码钥匙"_t);
    // Overwrites the note, so the next check passes only if setting the content writes it again.
    gui.SetCaption(file_page::StatusLine, "x"_t);
    gui.SetContent(file_page::PasswordBox, "ab"_t);
    EXPECT_EQ(status(), "选择了U盘作为密码钥匙"_t);

    // This second click unticks the box, so the next keystroke shows the ordinary hint.
    ASSERT_TRUE(gui.Click(file_page::UsbKeyBox));
    gui.Type(file_page::PasswordBox, "c"_t);
    EXPECT_EQ(status(), Hint);
}

} // namespace
} // namespace yc
