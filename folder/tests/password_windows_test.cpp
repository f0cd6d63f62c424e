#include "folder_page_fixture.h"
#include "platform/posix/tests/child_process.h"

namespace yc {
namespace {
using namespace literals;
using namespace folder;
using testing_support::FileSizeLimit;

class PasswordWindowsTest : public testing_support::FolderPageTest {
protected:
    // Runs after the member initialisers, so Current is already set. Every test thus starts from a
    // stored password that the user can type.
    PasswordWindowsTest() { passwords.SaveFolderPassword(Current); }

    // The prompt's user: types the current password and confirms it.
    void promptUserConfirms(const Text& typed)
    {
        // `typed` is captured by value: the lambda runs during a later click, when the caller's
        // temporary is gone. A failed ASSERT inside leaves only the lambda, not the test.
        gui.SetModalUser(forms::PasswordPromptWindowName, [this, typed] {
            hintShown = caption(PromptHint);
            ASSERT_TRUE(gui.Type(PromptBox, typed));
            ASSERT_TRUE(gui.Click(PromptOkButton));
            // Still open means the try was refused. The box is erased so that it holds Current
            // alone for the second try; after a first success hintAfterTry stays empty.
            if (gui.Exists(forms::PasswordPromptWindowName)) {
                hintAfterTry = caption(PromptHint);
                ASSERT_TRUE(gui.EraseAll(PromptBox));
                ASSERT_TRUE(gui.Type(PromptBox, Current));
                ASSERT_TRUE(gui.Click(PromptOkButton));
            }
        });
    }
    // The set window's user: types the two boxes, confirms, and cancels when the
    // window is still open.
    void setUserTypes(const Text& first, const Text& second, std::function<void()> whileConfirming = {})
    {
        gui.SetModalUser(forms::PasswordSetWindowName, [=, this] {
            // The set window opens over the prompt, which is still there beneath it.
            EXPECT_TRUE(gui.Exists(forms::PasswordPromptWindowName));
            ASSERT_TRUE(gui.Type(NewPasswordBox, first));
            ASSERT_TRUE(gui.Type(ConfirmPasswordBox, second));
            // A given function replaces the click on OK. An empty lambda therefore confirms
            // nothing, and the window is cancelled below.
            if (whileConfirming)
                whileConfirming();
            else
                ASSERT_TRUE(gui.Click(SetOkButton));
            setWindowStayed = gui.Exists(forms::PasswordSetWindowName);
            if (setWindowStayed) {
                // Read before Cancel, which closes the window and its label with it.
                message = caption(SetMessage);
                ASSERT_TRUE(gui.Click(SetCancelButton));
            }
        });
    }
    void clickSetPassword()
    {
        ASSERT_TRUE(gui.Click(SetPasswordButton));
        EXPECT_FALSE(gui.Exists(forms::PasswordPromptWindowName));
        EXPECT_FALSE(gui.Exists(forms::PasswordSetWindowName));
    }

    const Text Current = "旧口令1"_t;
    Text hintShown, hintAfterTry, message;
    bool setWindowStayed = false;
};

TEST_F(PasswordWindowsTest, TheRightPasswordLeadsToANewOneThatIsStoredHashed)
{
    promptUserConfirms(Current);
    setUserTypes("新口令2"_t, "新口令2"_t);

    clickSetPassword();

    EXPECT_EQ(hintShown, "初始密码为：K7305928"_t);
    EXPECT_TRUE(hintAfterTry.empty());
    EXPECT_FALSE(setWindowStayed);
    EXPECT_TRUE(passwords.CheckFolderPassword("新口令2"_t));
    EXPECT_FALSE(passwords.CheckFolderPassword(Current));
    // The raw bytes of the file are searched, so a password stored as typed would be found.
    EXPECT_EQ(scratch.get("program/ovlas.DAT").find("新口令2"_t.bytes()), std::string::npos);
}

TEST_F(PasswordWindowsTest, AWrongTryReplacesTheHintAndKeepsThePromptOpen)
{
    promptUserConfirms("旧口令"_t);
    // This user never confirms, so Current stays valid and the same two users can serve the second
    // click below.
    setUserTypes({}, {}, [] {});

    clickSetPassword();
    EXPECT_EQ(hintAfterTry, "密码钥匙错误，请重新输入"_t);

    // Built afresh, the prompt shows the hint again.
    hintShown = Text{};
    clickSetPassword();
    EXPECT_EQ(hintShown, "初始密码为：K7305928"_t);
}

struct RefusedCase {
    const char* name;
    const char* first;
    const char* second;
    const char* message;
    // GoogleTest finds this overload by the argument's type and prints the name in place of the
    // raw struct.
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedNewPasswordTest : public PasswordWindowsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedNewPasswordTest, KeepsTheSetWindowOpenAndThePasswordUnchanged)
{
    const RefusedCase& c = GetParam();
    promptUserConfirms(Current);
    setUserTypes(Text::fromUtf8(c.first), Text::fromUtf8(c.second));

    clickSetPassword();

    EXPECT_TRUE(setWindowStayed);
    EXPECT_EQ(message, Text::fromUtf8(c.message));
    EXPECT_TRUE(passwords.CheckFolderPassword(Current));
}

const char* Mismatch = "两次输入的密码不一致，请重新输入。";

INSTANTIATE_TEST_SUITE_P(
    Boxes, RefusedNewPasswordTest,
    ::testing::Values(RefusedCase{"BothEmpty", "", "", "请输入密码，密码不能为空。"},
                      // The mismatch is told before the emptiness.
                      RefusedCase{"OnlyConfirmation", "", "新口令", Mismatch},
                      RefusedCase{"LetterCase", "abc", "abC", Mismatch},
                      RefusedCase{"ExtraBlank", "新口令", "新口令 ", Mismatch}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasswordWindowsTest, CancellingClosesBothWindowsAndKeepsThePassword)
{
    promptUserConfirms(Current);
    // The two boxes match, so only the missing click on OK keeps the new password from being
    // stored.
    setUserTypes("新口令2"_t, "新口令2"_t, [] {});

    clickSetPassword();

    EXPECT_TRUE(setWindowStayed);
    EXPECT_TRUE(passwords.CheckFolderPassword(Current));
    EXPECT_FALSE(passwords.CheckFolderPassword("新口令2"_t));
}

TEST_F(PasswordWindowsTest, AFailedSaveKeepsTheWindowOpenAndTheOldPassword)
{
    promptUserConfirms(Current);
    setUserTypes("新口令2"_t, "新口令2"_t, [this] {
        // The new entry is longer than the file may grow.
        FileSizeLimit limit(16);
        // The click must stay within the scope of `limit`, which ends with this lambda, before the
        // message is read and Cancel clicked.
        ASSERT_TRUE(gui.Click(SetOkButton));
    });

    clickSetPassword();

    EXPECT_TRUE(setWindowStayed);
    EXPECT_EQ(message, "密码保存失败，请检查程序目录是否可写。"_t);
    EXPECT_TRUE(passwords.CheckFolderPassword(Current));
    EXPECT_FALSE(passwords.CheckFolderPassword("新口令2"_t));
}

} // namespace
} // namespace yc
