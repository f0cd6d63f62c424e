/*
 * Checks the main window's frame against a fake runtime and a fake shell. The fixture installs the
 * frame's handlers, Start loads the main window so that its Created handler runs, and the tests
 * then click controls and read back the state of the pages, buttons and window. The close test
 * goes through RunProgram instead of Start.
 */
#include "app/frame.h"
#include "app/program.h"
#include "platform/fake/fake_runtime.h"
#include "platform/fake/fake_shell.h"

#include <gtest/gtest.h>

#include <vector>

namespace yc {
namespace {

using namespace yc::literals;

Settings testSettings()
{
    Settings s;
    s.vendorHomeUrl = "https://vendor.test/"_t;
    s.webPanelUrl = "qrc:///esw/w5a.html"_t;
    s.initialFolderPassword = "K7305928"_t;
    return s;
}

// The members are initialized before the constructor body runs, so frame is ready when its
// handlers are installed. The window is not loaded yet; a test calls Start for that.
class FrameTest : public ::testing::Test {
protected:
    FrameTest()
    {
        HandlerTable handlers;
        frame.Install(handlers);
        gui.SetHandlers(std::move(handlers));
    }

    void Start() { gui.LoadStartWindow(forms::MainWindowName); }

    FakeRuntime gui;
    FakeShell shell;
    Settings settings = testSettings();
    // Frame keeps references to the three members above, so they must stay declared before it. No
    // whenReady is passed, which makes Created take its path without one.
    Frame frame{gui, shell, settings};
};

TEST_F(FrameTest, StartShowsTheFilePageWithItsPanelAndTheFolderButtonsDisabled)
{
    Start();
    EXPECT_TRUE(gui.Visible(frame::FilePage));
    EXPECT_FALSE(gui.Visible(frame::FolderPage));
    EXPECT_TRUE(gui.Disabled(frame::CloakButton));
    EXPECT_TRUE(gui.Disabled(frame::RestoreButton));
    EXPECT_EQ(gui.Url(frame::WebPanel), settings.webPanelUrl);
    EXPECT_EQ(gui.CreatedCount(forms::MainWindowName), 1);
}

// The tabs to click in order after Start, and which pages must be visible at the end.
struct TabCase {
    const char* name;
    std::vector<ControlRef> clicks;
    bool filePageVisible;
    bool folderPageVisible;
};

class TabSequence : public FrameTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabSequence, PagesFollowTheLastTab)
{
    Start();
    for (const ControlRef& tab : GetParam().clicks)
        ASSERT_TRUE(gui.Click(tab));
    EXPECT_EQ(gui.Visible(frame::FilePage), GetParam().filePageVisible);
    EXPECT_EQ(gui.Visible(frame::FolderPage), GetParam().folderPageVisible);
}

// The folder tab shows its page without hiding the file page, hence true and true; the file tab
// shows its own and hides the other, hence true and false. Folder, folder, file therefore ends at
// true and false however often the folder tab was clicked.
INSTANTIATE_TEST_SUITE_P(
    Frame, TabSequence,
    ::testing::Values(TabCase{"FolderTab", {frame::FolderTab}, true, true},
                      TabCase{"FolderTabTwiceThenFileTab", {frame::FolderTab, frame::FolderTab, frame::FileTab}, true,
                              false},
                      TabCase{"FileTabWhileShown", {frame::FileTab}, true, false},
                      TabCase{"FolderThenFileThenFolder", {frame::FolderTab, frame::FileTab, frame::FolderTab}, true,
                              true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameTest, SwitchingPagesKeepsWhatTheUserEntered)
{
    Start();
    const ControlRef pathBox{forms::MainWindowName, "文件名编辑框"};
    const ControlRef folderPathBox{forms::MainWindowName, "编辑框1"};
    ASSERT_TRUE(gui.Type(pathBox, "/tmp/a.txt"_t));
    ASSERT_TRUE(gui.Click(frame::FolderTab));
    gui.SetContent(folderPathBox, "/srv/data"_t);
    ASSERT_TRUE(gui.Click(frame::FileTab));
    // The second click finds the file page already shown and must change nothing.
    ASSERT_TRUE(gui.Click(frame::FileTab));
    EXPECT_EQ(gui.Content(pathBox), "/tmp/a.txt"_t);
    EXPECT_EQ(gui.Content(folderPathBox), "/srv/data"_t);
    // The tab handlers only switch visibility, so the button stays as Created left it.
    EXPECT_TRUE(gui.Disabled(frame::CloakButton));
}

TEST_F(FrameTest, MinimizeButtonMinimizesTheMainWindow)
{
    Start();
    ASSERT_TRUE(gui.Click(frame::MinimizeButton));
    EXPECT_EQ(gui.GetWindowState(forms::MainWindowName), WindowState::Minimized);
    EXPECT_TRUE(gui.Visible(frame::FilePage));
}

TEST_F(FrameTest, CloseButtonEndsTheProgram)
{
    // RunProgram replaces the runtime's handlers with the table it is given, so the frame is
    // installed again into a fresh one.
    HandlerTable handlers;
    frame.Install(handlers);
    bool clickedClose = false;
    // Set up beforehand, because RunProgram does not return until the window has been destroyed.
    gui.SetMainUser([&] { clickedClose = gui.Click(frame::CloseButton); });
    RunProgram(gui, std::move(handlers));
    EXPECT_TRUE(clickedClose);
    EXPECT_FALSE(gui.Exists(forms::MainWindowName));
}

TEST_F(FrameTest, LogoOpensTheVendorHomePageAndShowsNothingItself)
{
    Start();
    ASSERT_TRUE(gui.Click(frame::LogoButton));
    EXPECT_EQ(shell.openedUrls, std::vector<Text>{settings.vendorHomeUrl});
    EXPECT_TRUE(gui.Messages().empty());
}

} // namespace
} // namespace yc
