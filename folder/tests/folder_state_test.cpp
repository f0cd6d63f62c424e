/*
 * Checks how the folder page classifies a chosen folder and what it then shows: the state text,
 * the two operation buttons, the password box and the status line. A table covers the states and,
 * through cases that fit two of them, which one wins. The other tests follow the password box from
 * one choice to the next. The last one shows that the box follows the state box's text, while the
 * buttons keep what the classification gave them.
 */
#include "folder/folder_state.h"
#include "folder_page_fixture.h"

namespace yc {
namespace {
using namespace literals;
using namespace folder;
using testing_support::FolderPageTest;

// One dot, two braces and the 36 characters between them make 39 bytes.
TEST(CloakSuffixTest, IsTheComputerFolderIdentifierIn39Bytes)
{
    EXPECT_EQ(CloakSuffix.size(), 39u);
    EXPECT_EQ(CloakSuffix.bytes(), ".{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
}

struct ClassificationCase {
    const char* name;
    std::string folderOnDisk;  // made before the choice; empty: none
    bool readOnly;
    std::optional<std::string> chosen;  // relative to the scratch folder; "=" prefix: taken as it stands
    const char* stateText;
    bool cloakEnabled;
    bool restoreEnabled;
    // False where the path text alone settles the state, as for a cancelled choice or a root.
    bool attributesAsked;
    friend void PrintTo(const ClassificationCase& c, std::ostream* os) { *os << c.name; }
};

class ClassificationTest : public FolderPageTest, public ::testing::WithParamInterface<ClassificationCase> {};

TEST_P(ClassificationTest, ShowsTheStateAndOffersOnlyItsOperation)
{
    const ClassificationCase& c = GetParam();
    if (!c.folderOnDisk.empty())
        scratch.makeFolder(c.folderOnDisk);
    if (c.readOnly)
        makeReadOnly(c.folderOnDisk);
    std::optional<Text> answer;
    if (c.chosen)
        answer = c.chosen->starts_with("=") ? Text::fromUtf8(c.chosen->substr(1)) : scratch.text(*c.chosen);
    // The buttons start opposite to what the case expects, so each write shows.
    gui.SetDisabled(CloakButton, c.cloakEnabled);
    gui.SetDisabled(RestoreButton, c.restoreEnabled);

    choose(answer);

    // A cancelled dialog leaves an empty path in the box, not the one shown before.
    EXPECT_EQ(content(PathBox), answer.value_or(Text{}));
    EXPECT_EQ(content(StateBox), Text::fromUtf8(c.stateText));
    EXPECT_EQ(gui.Disabled(CloakButton), !c.cloakEnabled);
    EXPECT_EQ(gui.Disabled(RestoreButton), !c.restoreEnabled);
    EXPECT_EQ(data.attributeReads, c.attributesAsked ? 1 : 0);
    ASSERT_EQ(shell.folderDialogsShown.size(), 1u);
    EXPECT_EQ(shell.folderDialogsShown[0].owner, gui.NativeHandle(forms::MainWindowName));
    EXPECT_EQ(shell.folderDialogsShown[0].title, "文件夹浏览"_t);
}

const std::string Suffix = CloakSuffix.bytes();

INSTANTIATE_TEST_SUITE_P(
    InOrder, ClassificationTest,
    ::testing::Values(
        ClassificationCase{"CancelledEmptiesThePath", "", false, std::nullopt, " 请先选择文件夹！", false, false, false},
        ClassificationCase{"DriveRoot", "", false, "=E:\\", "不能选择驱动器……", false, false, false},
        ClassificationCase{"FileSystemRoot", "", false, "=/", "不能选择驱动器……", false, false, false},
        ClassificationCase{"ReadOnly", "ro", true, "ro", " 文件夹为只读！不能进行操作……", false, false, true},
        ClassificationCase{"ReadOnlyWithSuffix", "ro" + Suffix, true, "ro" + Suffix, " 文件夹为只读！不能进行操作……",
                           false, false, true},
        ClassificationCase{"LowerCaseSuffixIsCloakable", "lower.{20d04fe0-3aea-1069-a2d8-08002b30309d}", false,
                           "lower.{20d04fe0-3aea-1069-a2d8-08002b30309d}", " 该文件夹可以加密！", true, false, true},
        ClassificationCase{"Cloaked", "photos" + Suffix, false, "photos" + Suffix, " 该文件夹可以解密！", false, true,
                           true},
        ClassificationCase{"Cloakable", "照片", false, "照片", " 该文件夹可以加密！", true, false, true},
        // A missing path reads with every attribute bit set.
        ClassificationCase{"MissingPath", "", false, "gone", " 文件夹为只读！不能进行操作……", false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FolderPageTest, ChoosingACloakedFolderAsksForThePassword)
{
    scratch.makeFolder("photos" + Suffix);
    chooseFolder("photos" + Suffix);
    EXPECT_FALSE(gui.Disabled(PasswordBox));
    EXPECT_EQ(caption(StatusLine), "请输入解密密码"_t);
}

// Leaving a cloaked state for one that is neither cloaked nor cloakable leaves the
// password box as it was.
class LeavingCloakedTest : public FolderPageTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeavingCloakedTest, KeepsThePasswordBoxEnabledWithItsText)
{
    scratch.makeFolder("photos" + Suffix);
    scratch.makeFolder("ro");
    makeReadOnly("ro");
    chooseFolder("photos" + Suffix);
    ASSERT_TRUE(gui.Type(PasswordBox, "口令"_t));

    // "cancel" gives no answer and "root" gives "/"; anything else names a folder in the scratch
    // folder. The explicit std::optional gives the branches a common type.
    std::string next = GetParam();
    choose(next == "cancel" ? std::nullopt : next == "root" ? std::optional(Text::fromUtf8("/")) : scratch.text(next));

    EXPECT_FALSE(gui.Disabled(PasswordBox));
    EXPECT_EQ(content(PasswordBox), "口令"_t);
    EXPECT_TRUE(gui.Disabled(CloakButton));
    EXPECT_TRUE(gui.Disabled(RestoreButton));
    // None of these three states writes to the status line, so the request from the cloaked folder
    // is still there.
    EXPECT_EQ(caption(StatusLine), "请输入解密密码"_t);
}

INSTANTIATE_TEST_SUITE_P(Choices, LeavingCloakedTest, ::testing::Values("cancel", "root", "ro"));

TEST_F(FolderPageTest, ChoosingACloakableFolderDisablesThePasswordBoxAndKeepsItsText)
{
    scratch.makeFolder("photos" + Suffix);
    scratch.makeFolder("plain");
    chooseFolder("photos" + Suffix);
    ASSERT_TRUE(gui.Type(PasswordBox, "口令"_t));

    chooseFolder("plain");

    // Unlike the states in LeavingCloakedTest, a cloakable folder disables the box; its text is
    // kept all the same.
    EXPECT_TRUE(gui.Disabled(PasswordBox));
    EXPECT_EQ(content(PasswordBox), "口令"_t);
    EXPECT_EQ(caption(StatusLine), "请输入解密密码"_t);
}

TEST_F(FolderPageTest, TypingTheCloakedTextIntoTheStateBoxEnablesThePasswordBoxOnly)
{
    scratch.makeFolder("plain");
    chooseFolder("plain");
    ASSERT_TRUE(gui.Disabled(PasswordBox));

    ASSERT_TRUE(gui.EraseAll(StateBox));
    ASSERT_TRUE(gui.Type(StateBox, " 该文件夹可以解密！"_t));

    EXPECT_FALSE(gui.Disabled(PasswordBox));
    EXPECT_EQ(caption(StatusLine), "请输入解密密码"_t);
    // The buttons still fit the plain folder, and the attribute count stays at the 1 from the
    // choice, so editing the text does not classify the folder again.
    EXPECT_FALSE(gui.Disabled(CloakButton));
    EXPECT_TRUE(gui.Disabled(RestoreButton));
    EXPECT_EQ(data.attributeReads, 1);
}

} // namespace
} // namespace yc
