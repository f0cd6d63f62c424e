#include "folder/folder_state.h"
#include "folder_page_fixture.h"

namespace yc {
namespace {
using namespace literals;
using namespace folder;

// Held as a std::string so that it can be joined to the relative paths the scratch helpers take.
const std::string Suffix = CloakSuffix.bytes();

class CloakRestoreTest : public testing_support::FolderPageTest {
protected:
    CloakRestoreTest()
    {
        // Password is declared below, but member initializers run before this body, so it has its
        // value here. Without a saved entry the missing file would read as the empty password, and
        // the empty case of WrongPasswordTest would pass the check.
        passwords.SaveFolderPassword(Password);
        scratch.makeFolder("data/photos");
        scratch.put("data/photos/a.txt", "content");
    }

    // The listed names of the folder's ".hidden" file, one a line.
    std::string hiddenList(const std::string& folder) const { return scratch.get(folder + "/.hidden"); }

    const Text Password = "口令Ab1"_t;
};

TEST_F(CloakRestoreTest, CloakThenRestoreWithTheRightPassword)
{
    chooseFolder("data/photos");
    ASSERT_TRUE(gui.Click(CloakButton));

    EXPECT_FALSE(existsOnDisk("data/photos"));
    EXPECT_EQ(scratch.get("data/photos" + Suffix + "/a.txt"), "content");
    EXPECT_EQ(content(PathBox), scratch.text("data/photos" + Suffix));
    EXPECT_EQ(content(StateBox), " 该文件夹可以解密！"_t);
    // The success message is soon overwritten by the request for the password, so the last caption
    // alone would not show that it was ever set.
    EXPECT_EQ(gui.CaptionHistory(StatusLine),
              (std::vector<Text>{"程序已完成加密！\r\n请到文件夹所在目录查看！"_t, "请输入解密密码"_t}));
    // The entry is the folder's bare new name, not its path, because the list stands in the folder
    // that holds it.
    EXPECT_EQ(hiddenList("data"), "photos" + Suffix + "\n");
    EXPECT_EQ(shell.openedFolders, std::vector<Text>{scratch.text("data/")});
    EXPECT_TRUE(gui.Disabled(CloakButton));
    EXPECT_FALSE(gui.Disabled(RestoreButton));

    ASSERT_TRUE(gui.Type(PasswordBox, Password));
    ASSERT_TRUE(gui.Click(RestoreButton));

    EXPECT_FALSE(existsOnDisk("data/photos" + Suffix));
    EXPECT_EQ(scratch.get("data/photos/a.txt"), "content");
    EXPECT_EQ(content(PathBox), scratch.text("data/photos"));
    EXPECT_EQ(content(StateBox), " 该文件夹可以加密！"_t);
    EXPECT_EQ(caption(StatusLine), "程序已完成恢复！\r\n请到文件夹所在目录查看！"_t);
    EXPECT_EQ(hiddenList("data"), "");
    EXPECT_EQ(shell.openedFolders, (std::vector<Text>{scratch.text("data/"), scratch.text("data/")}));
    // Each text is the one that follows its rename, so the page was classified after the folder
    // moved and before the file manager was called.
    EXPECT_EQ(shell.stateWhenOpened, (std::vector<Text>{" 该文件夹可以解密！"_t, " 该文件夹可以加密！"_t}));
    EXPECT_TRUE(gui.Disabled(PasswordBox));
    EXPECT_EQ(content(PasswordBox), Password);
}

TEST_F(CloakRestoreTest, CloakingKeepsTheOtherNamesOfTheHiddenList)
{
    // One line ends in CR LF and the other in LF: adding a name and taking it out again must give
    // back the same bytes, without evening out the line ends.
    scratch.put("data/.hidden", "notes\r\nold\n");
    chooseFolder("data/photos");
    ASSERT_TRUE(gui.Click(CloakButton));
    ASSERT_TRUE(gui.Type(PasswordBox, Password));
    ASSERT_TRUE(gui.Click(RestoreButton));
    EXPECT_EQ(hiddenList("data"), "notes\r\nold\n");
}

// A hidden list that is a link is not ours to rewrite: it is left as it is, and
// the cloak, which is the rename, goes on.
TEST_F(CloakRestoreTest, AHiddenListThatIsALinkIsLeftAloneAndTheFolderIsCloaked)
{
    scratch.put("elsewhere", "notes\n");
    std::filesystem::create_symlink(scratch.root() / "elsewhere", scratch.root() / "data/.hidden");
    chooseFolder("data/photos");
    ASSERT_TRUE(gui.Click(CloakButton));
    EXPECT_TRUE(existsOnDisk("data/photos" + Suffix));
    EXPECT_EQ(caption(StatusLine), "请输入解密密码"_t);
    EXPECT_EQ(scratch.get("elsewhere"), "notes\n");
    ASSERT_TRUE(gui.Type(PasswordBox, Password));
    ASSERT_TRUE(gui.Click(RestoreButton));
    EXPECT_TRUE(existsOnDisk("data/photos"));
    EXPECT_EQ(caption(StatusLine), "程序已完成恢复！\r\n请到文件夹所在目录查看！"_t);
    EXPECT_TRUE(std::filesystem::is_symlink(scratch.root() / "data/.hidden"));
    EXPECT_EQ(scratch.get("elsewhere"), "notes\n");
}

// Byte-exact: letter case and blanks count.
class WrongPasswordTest : public CloakRestoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WrongPasswordTest, ChangesNothingButTheStatusLine)
{
    // The constructor's data/photos still stands beside this folder, so a restore that got past
    // the password check would end in RestoreFailed, as in RestoreTargetExists, and not in the
    // message expected here.
    scratch.makeFolder("data/photos" + Suffix);
    chooseFolder("data/photos" + Suffix);
    Text typed = Text::fromUtf8(GetParam());
    ASSERT_TRUE(gui.Type(PasswordBox, typed));
    auto disk = scratch.snapshot();

    ASSERT_TRUE(gui.Click(RestoreButton));

    EXPECT_EQ(caption(StatusLine), "密码钥匙错误，请重新输入"_t);
    EXPECT_EQ(scratch.snapshot(), disk);
    EXPECT_EQ(content(PathBox), scratch.text("data/photos" + Suffix));
    EXPECT_EQ(content(StateBox), " 该文件夹可以解密！"_t);
    EXPECT_EQ(content(PasswordBox), typed);
    EXPECT_FALSE(gui.Disabled(RestoreButton));
    EXPECT_TRUE(shell.openedFolders.empty());
}

// Against 口令Ab1 these are both letters in the other case, one letter in the other case, a blank
// added at the end, nothing typed, and only the beginning.
INSTANTIATE_TEST_SUITE_P(Typed, WrongPasswordTest, ::testing::Values("口令aB1", "口令AB1", "口令Ab1 ", "", "口令"));

TEST_F(CloakRestoreTest, ThePasswordBoxKeepsItsTextForTheNextCloakedFolder)
{
    scratch.makeFolder("data/music" + Suffix);
    chooseFolder("data/photos");
    ASSERT_TRUE(gui.Click(CloakButton));
    ASSERT_TRUE(gui.Type(PasswordBox, Password));
    ASSERT_TRUE(gui.Click(RestoreButton));

    chooseFolder("data/music" + Suffix);
    EXPECT_EQ(content(PasswordBox), Password);
    // Nothing was typed since the second choice, so this restore works with the text left over
    // from the first one.
    ASSERT_TRUE(gui.Click(RestoreButton));

    EXPECT_TRUE(existsOnDisk("data/music"));
    EXPECT_EQ(content(StateBox), " 该文件夹可以加密！"_t);
}

TEST_F(CloakRestoreTest, AHandEditedPathIsActedOnAsItStands)
{
    scratch.makeFolder("data/other");
    chooseFolder("data/photos");
    ASSERT_TRUE(gui.EraseAll(PathBox));
    ASSERT_TRUE(gui.Type(PathBox, scratch.text("data/other")));
    EXPECT_EQ(content(StateBox), " 该文件夹可以加密！"_t);

    ASSERT_TRUE(gui.Click(CloakButton));
    // data/photos was the folder picked in the dialog, but the text in the path box decides what
    // is renamed.
    EXPECT_TRUE(existsOnDisk("data/photos"));
    EXPECT_TRUE(existsOnDisk("data/other" + Suffix));

    // The restore button is enabled because data/other has just been cloaked; the path typed next
    // sends the restore to data/third instead.
    scratch.makeFolder("data/third" + Suffix);
    ASSERT_TRUE(gui.EraseAll(PathBox));
    ASSERT_TRUE(gui.Type(PathBox, scratch.text("data/third" + Suffix)));
    ASSERT_TRUE(gui.Type(PasswordBox, Password));
    ASSERT_TRUE(gui.Click(RestoreButton));
    EXPECT_TRUE(existsOnDisk("data/other" + Suffix));
    EXPECT_TRUE(existsOnDisk("data/third"));
}

// A rename that does not happen, or is undone: the path box keeps the path, the
// page is classified on it, the failure is shown, and no file manager opens.
struct RenameFailureCase {
    const char* name;
    // True restores data/photos with the suffix, false cloaks data/photos.
    bool restore;
    std::string blocking;  // made after the choice
    std::string removed;   // removed after the choice
    const char* stateText;
    const char* statusText;
    friend void PrintTo(const RenameFailureCase& c, std::ostream* os) { *os << c.name; }
};

class RenameFailureTest : public CloakRestoreTest, public ::testing::WithParamInterface<RenameFailureCase> {};

TEST_P(RenameFailureTest, IsReportedAndLeavesThePath)
{
    const RenameFailureCase& c = GetParam();
    std::string chosen = c.restore ? "data/photos" + Suffix : "data/photos";
    if (c.restore) {
        // The starting state is made by a direct rename, not by cloaking through the page, so no
        // file manager has been opened and no .hidden file written when the checks run.
        ASSERT_TRUE(data.RenamePath(scratch.text("data/photos"), scratch.text(chosen)));
        chooseFolder(chosen);
        ASSERT_TRUE(gui.Type(PasswordBox, Password));
    } else {
        chooseFolder(chosen);
    }
    // The obstacles are made after the choice, because choosing classifies the folder: one already
    // gone would read as read-only, and its button would be disabled before the click.
    if (!c.blocking.empty())
        scratch.makeFolder(c.blocking);
    if (!c.removed.empty())
        std::filesystem::remove_all(scratch.root() / c.removed);
    auto disk = scratch.snapshot();
    // Choosing the folder has already read the attributes, so the count is compared with its value
    // here and not with zero.
    int attributeReads = data.attributeReads;

    ASSERT_TRUE(gui.Click(c.restore ? RestoreButton : CloakButton));

    EXPECT_EQ(scratch.snapshot(), disk);
    EXPECT_EQ(content(PathBox), scratch.text(chosen));
    EXPECT_EQ(content(StateBox), Text::fromUtf8(c.stateText));
    // One more read means the page was classified once on the path it kept. That is how a removed
    // folder comes to show MissingState instead of its earlier state.
    EXPECT_EQ(data.attributeReads, attributeReads + 1);
    EXPECT_EQ(caption(StatusLine), Text::fromUtf8(c.statusText));
    EXPECT_TRUE(shell.openedFolders.empty());
}

const char* CloakFailed = "程序加密失败！\r\n文件夹可能正在使用或无法改名。";
const char* RestoreFailed = "程序恢复失败！\r\n文件夹可能正在使用或无法改名。";
// A missing path reads with every attribute bit set, the read-only bit among them, so a folder
// that is gone gets the read-only text.
const char* MissingState = " 文件夹为只读！不能进行操作……";

// In the two TargetExists cases an empty folder already has the new name. A plain POSIX rename
// replaces an empty directory without an error, so these cases hold only while an existing target
// is refused before that call. In CloakHiddenListUnwritable the blocking folder has the name of
// the list itself, so no file can be written there.
INSTANTIATE_TEST_SUITE_P(
    Operations, RenameFailureTest,
    ::testing::Values(
        RenameFailureCase{"CloakTargetExists", false, "data/photos" + Suffix, "", " 该文件夹可以加密！", CloakFailed},
        RenameFailureCase{"CloakFolderGone", false, "", "data/photos", MissingState, CloakFailed},
        // Renamed but not hidden, the folder would stay in view: the rename is undone.
        RenameFailureCase{"CloakHiddenListUnwritable", false, "data/.hidden", "", " 该文件夹可以加密！", CloakFailed},
        RenameFailureCase{"RestoreTargetExists", true, "data/photos", "", " 该文件夹可以解密！", RestoreFailed},
        RenameFailureCase{"RestoreFolderGone", true, "", "data/photos" + Suffix, MissingState, RestoreFailed}),
    [](const auto& info) { return std::string(info.param.name); });

// Renamed, then neither hidden nor renamed back: the page shows the folder where
// it now is, ready to be restored.
TEST_F(CloakRestoreTest, AFailedUndoLeavesThePageOnTheFoldersNewName)
{
    chooseFolder("data/photos");
    scratch.makeFolder("data/.hidden");
    // Renames are counted down from 1: the cloaking takes the only one, the folder named .hidden
    // then makes the hiding fail, and the rename back finds 0 left and is refused.
    data.renamesLeft = 1;
    ASSERT_TRUE(gui.Click(CloakButton));
    EXPECT_TRUE(existsOnDisk("data/photos" + Suffix));
    EXPECT_EQ(content(PathBox), scratch.text("data/photos" + Suffix));
    EXPECT_EQ(content(StateBox), " 该文件夹可以解密！"_t);
    // The operation is still reported as failed, although the folder now has its cloaked name and
    // the page offers to restore it.
    EXPECT_EQ(caption(StatusLine), Text::fromUtf8(CloakFailed));
    EXPECT_TRUE(shell.openedFolders.empty());
}

// Moved away with its folder, the password file would read as missing, and
// the empty password would restore every cloaked folder: such a folder is in
// use, as the program's own folder is while it runs.
TEST_F(CloakRestoreTest, TheFolderThatHoldsThePasswordFileIsNotCloaked)
{
    // "program" holds the password file directly; the empty name is the scratch folder itself,
    // which holds it one level further down. Both must be refused.
    for (const std::string& chosen : {std::string("program"), std::string("")}) {
        SCOPED_TRACE(chosen);
        chooseFolder(chosen);
        const auto disk = scratch.snapshot();
        ASSERT_TRUE(gui.Click(CloakButton));
        EXPECT_EQ(scratch.snapshot(), disk);
        EXPECT_EQ(caption(StatusLine), Text::fromUtf8(CloakFailed));
        EXPECT_TRUE(shell.openedFolders.empty());
    }
    EXPECT_FALSE(passwords.CheckFolderPassword(""_t));
    EXPECT_TRUE(passwords.CheckFolderPassword(Password));
    // A folder beside it with a name that begins alike is any other folder.
    scratch.makeFolder("programs");
    // "programs" starts with the whole text of "program", so a comparison of bare path beginnings,
    // without regard to the separator, would refuse it too.
    chooseFolder("programs");
    ASSERT_TRUE(gui.Click(CloakButton));
    EXPECT_TRUE(existsOnDisk("programs" + Suffix));
}

// The program's folder inside a cloaked one: restored with it, the password file
// would move away, and the empty password would then restore every cloaked folder.
class ProgramInACloakedFolderTest : public testing_support::FolderPageTest {
protected:
    // The password file then lies in the program folder below the cloaked "box", so restoring
    // "box" would change the file's path.
    ProgramInACloakedFolderTest() : FolderPageTest("box" + Suffix + "/program") {}
};

TEST_F(ProgramInACloakedFolderTest, TheCloakedFolderThatHoldsThePasswordFileIsNotRestored)
{
    const Text password = "口令Ab1"_t;
    ASSERT_TRUE(passwords.SaveFolderPassword(password));
    chooseFolder("box" + Suffix);
    // The right password is typed, so the refusal can come only from where the password file lies,
    // not from the password check.
    ASSERT_TRUE(gui.Type(PasswordBox, password));
    const auto disk = scratch.snapshot();
    ASSERT_TRUE(gui.Click(RestoreButton));
    EXPECT_EQ(scratch.snapshot(), disk);
    EXPECT_EQ(caption(StatusLine), Text::fromUtf8(RestoreFailed));
    EXPECT_FALSE(passwords.CheckFolderPassword(""_t));
}

// Only the folder's own name gives its name back: a suffix in the name of a
// folder above it would move the folder into another one.
TEST_F(CloakRestoreTest, RestoringTakesTheSuffixOnlyFromTheFoldersOwnName)
{
    scratch.makeFolder("data/box" + Suffix + "/inner");
    // With data/box in place, taking the suffix out of the middle of the path would give
    // data/box/inner, a target whose parent exists, and the rename could succeed. Without this
    // folder it would fail anyway and the test would show nothing.
    scratch.makeFolder("data/box");
    chooseFolder("data/box" + Suffix);
    ASSERT_TRUE(gui.Type(PasswordBox, Password));
    ASSERT_TRUE(gui.EraseAll(PathBox));
    ASSERT_TRUE(gui.Type(PathBox, scratch.text("data/box" + Suffix + "/inner")));
    const auto disk = scratch.snapshot();
    ASSERT_TRUE(gui.Click(RestoreButton));
    EXPECT_EQ(scratch.snapshot(), disk);
    EXPECT_EQ(caption(StatusLine), Text::fromUtf8(RestoreFailed));

    // Separators after the name still name the folder itself.
    std::filesystem::remove(scratch.root() / "data/box");
    // The plain data/box had to go first, since an existing target makes a restore fail. The
    // password typed earlier is still in its box.
    chooseFolder("data/box" + Suffix);
    ASSERT_TRUE(gui.EraseAll(PathBox));
    ASSERT_TRUE(gui.Type(PathBox, scratch.text("data/box" + Suffix + "/")));
    ASSERT_TRUE(gui.Click(RestoreButton));
    EXPECT_FALSE(existsOnDisk("data/box" + Suffix));
    EXPECT_TRUE(existsOnDisk("data/box/inner"));
}

TEST_F(CloakRestoreTest, RestoringAPathWithoutTheSuffixRenamesNothing)
{
    scratch.makeFolder("data/music" + Suffix);
    // A cloaked folder is chosen to enable the restore button, which stays enabled when the path
    // is then replaced by one without the suffix.
    chooseFolder("data/music" + Suffix);
    ASSERT_TRUE(gui.EraseAll(PathBox));
    ASSERT_TRUE(gui.Type(PathBox, scratch.text("data/photos")));
    ASSERT_TRUE(gui.Type(PasswordBox, Password));
    auto disk = scratch.snapshot();

    ASSERT_TRUE(gui.Click(RestoreButton));

    EXPECT_EQ(scratch.snapshot(), disk);
    EXPECT_EQ(content(PathBox), scratch.text("data/photos"));
    // The state now describes the typed path: the failed restore classified data/photos, which can
    // be cloaked.
    EXPECT_EQ(content(StateBox), " 该文件夹可以加密！"_t);
    EXPECT_EQ(caption(StatusLine), Text::fromUtf8(RestoreFailed));
    EXPECT_TRUE(shell.openedFolders.empty());
}

TEST_F(CloakRestoreTest, APathWithoutSeparatorOpensNoFileManager)
{
    chooseFolder("data/photos");
    ASSERT_TRUE(gui.EraseAll(PathBox));
    ASSERT_TRUE(gui.Type(PathBox, "photos"_t));
    // A name without a folder is taken from the working folder.
    std::filesystem::path working = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is changed just around the click.
    std::filesystem::current_path(scratch.root() / "data");

    ASSERT_TRUE(gui.Click(CloakButton));
    std::filesystem::current_path(working);

    EXPECT_TRUE(existsOnDisk("data/photos" + Suffix));
    EXPECT_EQ(content(StateBox), " 该文件夹可以解密！"_t);
    // The path has no separator and so no parent text to hand to the file manager; the cloaking
    // itself still succeeds.
    EXPECT_TRUE(shell.openedFolders.empty());
}

} // namespace
} // namespace yc
