/*
 * Takes one user session through the program's folder page with simulated Qt input. The folder is
 * cloaked and restored with the delivered password, the password is replaced through the prompt
 * and the set window, and the old one must then fail where the new one works. The fixture puts the
 * delivered password file and a data/photos folder in place before the program starts.
 */
#include "app/frame.h"
#include "app/tests/e2e_fixture.h"
#include "folder/folder_controls.h"
#include "folder/folder_state.h"

namespace yc::e2e {
namespace {
using namespace folder;
namespace fs = std::filesystem;

class FolderE2eTest : public E2eTest {
protected:
    FolderE2eTest()
    {
        fs::copy_file(YC_DELIVERED_PASSWORD_FILE, ProgramDir() / "ovlas.DAT");
        fs::create_directories(ProgramDir() / "data/photos");
    }

    Text dataPath(const std::string& relative) const { return Text::fromUtf8((ProgramDir() / "data" / relative).string()); }
    bool onDisk(const std::string& relative) const { return fs::exists(ProgramDir() / "data" / relative); }

    void clearAndType(const ControlRef& box, const Text& typed)
    {
        // Selects everything and deletes it with key events, so the old text leaves the box the
        // way a user would remove it.
        QWidget* w = user.widget(box);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Backspace);
        ASSERT_TRUE(user.type(box, typed));
    }

    const std::string Cloaked = "photos" + CloakSuffix.bytes();
};

TEST_F(FolderE2eTest, CloakRestoreAndANewPasswordThroughTheTwoWindows)
{
    Start();
    ASSERT_TRUE(user.click(frame::FolderTab));
    shell.QueueFolderAnswer(dataPath("photos"));
    ASSERT_TRUE(user.click(ChooseButton));
    EXPECT_EQ(gui.Content(StateBox), " 该文件夹可以加密！"_t);

    ASSERT_TRUE(user.click(CloakButton));
    Screenshot("folder-cloaked");
    EXPECT_TRUE(onDisk(Cloaked));
    EXPECT_FALSE(onDisk("photos"));
    EXPECT_EQ(user.shownText(StatusLine), QString("请输入解密密码"));
    EXPECT_EQ(gui.Content(PathBox), dataPath(Cloaked));

    ASSERT_TRUE(user.type(PasswordBox, "K7305928"_t));
    ASSERT_TRUE(user.click(RestoreButton));
    EXPECT_TRUE(onDisk("photos"));
    EXPECT_FALSE(onDisk(Cloaked));
    EXPECT_EQ(gui.Caption(StatusLine), "程序已完成恢复！\r\n请到文件夹所在目录查看！"_t);
    EXPECT_EQ(shell.openedFolders, (std::vector<Text>{dataPath(""), dataPath("")}));

    // Filled while the prompt is open, because the prompt is destroyed before the hint is
    // compared.
    Text hint;
    // Each callback is registered before the click that opens its window: this one before
    // SetPasswordButton, the inner one before PromptOkButton. Registered after the click, it would
    // come too late to act on the opening window.
    user.whenShown(forms::PasswordPromptWindowName, [&] {
        hint = gui.Caption(PromptHint);
        Screenshot("folder-password-prompt", forms::PasswordPromptWindowName);
        user.whenShown(forms::PasswordSetWindowName, [&] {
            user.type(NewPasswordBox, "新的Pw9"_t);
            user.type(ConfirmPasswordBox, "新的Pw9"_t);
            user.click(SetOkButton);
        });
        user.type(PromptBox, "K7305928"_t);
        user.click(PromptOkButton);
    });
    ASSERT_TRUE(user.click(SetPasswordButton));
    EXPECT_EQ(hint, "初始密码为：K7305928"_t);
    EXPECT_EQ(gui.WindowWidget(forms::PasswordPromptWindowName), nullptr);
    EXPECT_EQ(gui.WindowWidget(forms::PasswordSetWindowName), nullptr);

    shell.QueueFolderAnswer(dataPath("photos"));
    ASSERT_TRUE(user.click(ChooseButton));
    ASSERT_TRUE(user.click(CloakButton));
    // The box kept the old password, which no longer restores.
    ASSERT_TRUE(user.click(RestoreButton));
    EXPECT_EQ(gui.Caption(StatusLine), "密码钥匙错误，请重新输入"_t);
    EXPECT_TRUE(onDisk(Cloaked));

    // The box still holds K7305928 from the first restore, so it is emptied before the new
    // password is typed.
    clearAndType(PasswordBox, "新的Pw9"_t);
    ASSERT_TRUE(user.click(RestoreButton));
    EXPECT_TRUE(onDisk("photos"));
    EXPECT_EQ(gui.Content(StateBox), " 该文件夹可以加密！"_t);
}

} // namespace
} // namespace yc::e2e
