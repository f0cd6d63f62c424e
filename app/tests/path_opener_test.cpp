// A path from outside, given on the command line or dropped onto the main window,
// acts as a choice in its page's dialog: the whole program on the fake runtime.
#include "app/frame.h"
#include "app/wiring.h"
#include "fileprot/file_page_controls.h"
#include "folder/folder_controls.h"
#include "app/system_crypto_services.h"
#include "platform/fake/fake_device_info.h"
#include "platform/fake/fake_runtime.h"
#include "platform/fake/fake_shell.h"
#include "platform/system_data_services.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>

#include <memory>

namespace yc {
namespace {

using namespace yc::literals;
using testing_support::ScratchFolder;

const std::string Main = forms::MainWindowName;
using file_page::ConfirmBox;
using file_page::EncryptButton;
using file_page::OpenDialog;
using file_page::PasswordBox;
using file_page::PathBox;
using file_page::SaveDialog;
using file_page::StatusLine;
using folder::CloakButton;
using frame::FilePage;
using frame::FolderPage;
using frame::FolderTab;
// Both pages name their box `PathBox`. The file page's takes the plain name through its
// using-declaration, so the folder page's controls get names of their own here.
const ControlRef& FolderPathBox = folder::PathBox;
const ControlRef& FolderStateBox = folder::StateBox;

class PathOpenerTest : public ::testing::Test {
protected:
    // Two folders side by side: `program` becomes the program's own place in `Start`, `data` holds
    // what a user would pick, one folder and one file.
    PathOpenerTest()
    {
        scratch.makeFolder("program/已加密文件");
        scratch.makeFolder("data/相册");
        scratch.put("data/信.txt", "content");
    }

    // The program as started with `openPath` as its argument (nothing: none).
    void Start(std::optional<Text> openPath = std::nullopt)
    {
        // An empty `Text` is still an argument, unlike `nullopt`: `Start(Text{})` must end in the
        // missing-file message, `Start()` must open nothing.
        settings.openPath = openPath;
        wiring = std::make_unique<Wiring>(
            AppServices{gui, shell, data, crypto, devices, settings, ProgramFolderPlaces(scratch.text("program"))});
        // The handlers go in before the window loads. The tests look at the chosen path as soon as
        // `Start` returns, with no further event sent.
        gui.SetHandlers(wiring->BuildHandlers());
        gui.LoadStartWindow(Main);
    }

    // Holds for missing and empty paths too, since the path is shown whether or not it names a
    // file; what the program made of it is read from `StatusLine`.
    void expectFileChosen(const Text& path)
    {
        EXPECT_TRUE(gui.Visible(FilePage));
        // The folder page lies over the file page, which stays visible beneath it, so only a
        // hidden folder page shows that the file page is in front.
        EXPECT_FALSE(gui.Visible(FolderPage));
        EXPECT_EQ(gui.Content(PathBox), path);
        EXPECT_EQ(gui.FileName(OpenDialog), path);
    }
    void expectFolderChosen(const Text& path)
    {
        EXPECT_TRUE(gui.Visible(FolderPage));
        EXPECT_EQ(gui.Content(FolderPathBox), path);
        // The leading blank belongs to the expected text. This line and the enabled button show
        // that the folder was also classified, not just named in the box.
        EXPECT_EQ(gui.Content(FolderStateBox), " 该文件夹可以加密！"_t);
        EXPECT_FALSE(gui.Disabled(CloakButton));
    }

    ScratchFolder scratch;
    FakeRuntime gui;
    FakeShell shell;
    SystemDataServices data;
    SystemCryptoServices crypto{ScryptParams{1, 1, 1}, 1000};
    FakeDeviceInfo devices;
    Settings settings;
    // Declared last and so destroyed first, while the runtime and services it was built on still
    // exist.
    std::unique_ptr<Wiring> wiring;
};

TEST_F(PathOpenerTest, AFileArgumentIsChosenAsInTheOpenDialogAndTheSaveDialogProposesItsName)
{
    Start(scratch.text("data/信.txt"));
    expectFileChosen(scratch.text("data/信.txt"));
    EXPECT_EQ(gui.Caption(StatusLine), "状态栏：文件加密可用于发送加密邮件。"_t);

    ASSERT_TRUE(gui.Type(PasswordBox, "pw"_t));
    ASSERT_TRUE(gui.Type(ConfirmBox, "pw"_t));
    // The answer is queued before the click because the save dialog opens during it. `nullopt`
    // gives no path: the test needs only the proposed name.
    gui.QueueDialogAnswer(std::nullopt);
    ASSERT_TRUE(gui.Click(EncryptButton));
    ASSERT_EQ(gui.DialogsShown().size(), 1u);
    EXPECT_EQ(gui.DialogsShown()[0].dialog, SaveDialog);
    // The proposal keeps the file's name but swaps its folder: `data/信.txt` becomes
    // `program/已加密文件/信.txt`.
    EXPECT_EQ(gui.DialogsShown()[0].proposed, scratch.text("program/已加密文件/信.txt"));
}

TEST_F(PathOpenerTest, AFolderArgumentIsChosenAndClassifiedOnTheFolderPage)
{
    Start(scratch.text("data/相册"));
    expectFolderChosen(scratch.text("data/相册"));
    EXPECT_EQ(gui.Content(PathBox), Text{});
}

TEST_F(PathOpenerTest, AMissingPathShowsTheFilePagesMessageForAMissingFile)
{
    Start(scratch.text("data/不在.txt"));
    expectFileChosen(scratch.text("data/不在.txt"));
    EXPECT_EQ(gui.Caption(StatusLine), "加密：指定文件不存在，未选择任何文件！"_t);
}

// A path no Text names cannot be chosen: no other file is taken for it, and the
// page says so, as for a path that names nothing.
TEST_F(PathOpenerTest, AnArgumentNoTextNamesIsNamedMissing)
{
    Start(Text{});
    expectFileChosen(Text{});
    EXPECT_EQ(gui.Caption(StatusLine), "加密：指定文件不存在，未选择任何文件！"_t);
}

TEST_F(PathOpenerTest, NoArgumentOpensNothing)
{
    Start();
    EXPECT_FALSE(gui.Visible(FolderPage));
    EXPECT_EQ(gui.Content(PathBox), Text{});
    EXPECT_EQ(gui.FileName(OpenDialog), Text{});
    // The starting state against which `expectFolderChosen` finds the button enabled.
    EXPECT_TRUE(gui.Disabled(CloakButton));
}

TEST_F(PathOpenerTest, ADroppedFileBringsTheFilePageForward)
{
    Start();
    // Puts the folder page in front first; otherwise the check that it is hidden would pass
    // without any switch.
    ASSERT_TRUE(gui.Click(FolderTab));
    ASSERT_TRUE(gui.Drop(Main, {scratch.text("data/信.txt")}));
    expectFileChosen(scratch.text("data/信.txt"));
}

TEST_F(PathOpenerTest, OfSeveralDroppedItemsTheFirstIsTaken)
{
    Start();
    ASSERT_TRUE(gui.Drop(Main, {scratch.text("data/相册"), scratch.text("data/信.txt")}));
    expectFolderChosen(scratch.text("data/相册"));
    // The file came second in the drop, so an empty box shows it was not chosen as well.
    EXPECT_EQ(gui.Content(PathBox), Text{});
}

TEST_F(PathOpenerTest, ADropWhileAFileIsEncryptedChangesNothing)
{
    Start(scratch.text("data/信.txt"));
    ASSERT_TRUE(gui.Type(PasswordBox, "pw"_t));
    ASSERT_TRUE(gui.Type(ConfirmBox, "pw"_t));
    // Starts as true, so the false expected below proves both that the observer ran and that the
    // drop was refused.
    bool dropTaken = true;
    gui.SetBusyObserver([&] { dropTaken = gui.Drop(Main, {scratch.text("data/相册")}); });
    // A real path this time, so that encryption goes ahead and the observer gets its busy moment.
    gui.QueueDialogAnswer(scratch.text("data/信.enc"));
    ASSERT_TRUE(gui.Click(EncryptButton));

    EXPECT_FALSE(dropTaken);
    EXPECT_EQ(gui.Caption(StatusLine), "加密：创建加密文件成功！"_t);
    expectFileChosen(scratch.text("data/信.txt"));
    // The box still shows its prompt, so the refused folder left no trace on the other page
    // either.
    EXPECT_EQ(gui.Content(FolderPathBox), " 请先选择文件夹……"_t);
}

} // namespace
} // namespace yc
