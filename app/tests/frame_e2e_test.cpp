#include "app/frame.h"
#include "app/tests/e2e_fixture.h"

#include <QTimer>

namespace yc::e2e {
namespace {

const QColor FrameColour(64, 116, 213);

class FrameE2eTest : public E2eTest {
protected:
    QWidget* Window() { return gui.WindowWidget(forms::MainWindowName); }
    // The widget a click at this window point would reach.
    QWidget* WidgetAt(QPoint windowPoint) { return Window()->childAt(windowPoint); }
    bool Within(const ControlRef& c, QWidget* w)
    {
        QWidget* container = user.widget(c);
        return w && (w == container || container->isAncestorOf(w));
    }
    // A point in the file page's control column and one in its web panel, in window coordinates.
    static constexpr QPoint InControlColumn{2 + 1 + 70, 24 + 70 + 110};
    static constexpr QPoint InWebPanel{2 + 1 + 700, 24 + 70 + 200};
};

TEST_F(FrameE2eTest, TheWindowIsFramedByItsBackgroundColour)
{
    Start();
    EXPECT_TRUE(WaitForWebPanel());
    const QImage shot = Screenshot("frame-start");
    ASSERT_EQ(shot.size(), QSize(831, 601));
    // Left and right of the content area, around the window icon, between icon and title strip.
    for (QPoint gap : {QPoint(0, 300), QPoint(1, 300), QPoint(829, 300), QPoint(830, 300), QPoint(0, 0), QPoint(23, 12)})
        EXPECT_EQ(shot.pixelColor(gap), FrameColour) << gap.x() << "," << gap.y();
    EXPECT_EQ(shot.pixelColor(400, 50), QColor(Qt::white));
    EXPECT_NE(shot.pixelColor(300, 12), FrameColour);  // the title strip
    EXPECT_NE(shot.pixelColor(300, 590), FrameColour);  // the footer strip
}

TEST_F(FrameE2eTest, TheFolderTabCoversTheControlColumnAndLeavesTheWebPanelInView)
{
    Start();
    ASSERT_TRUE(WaitForWebPanel());
    EXPECT_TRUE(Within(frame::FilePage, WidgetAt(InControlColumn)));

    ASSERT_TRUE(user.click(frame::FolderTab));
    Screenshot("frame-folder-tab");
    EXPECT_TRUE(gui.Visible(frame::FolderPage));
    EXPECT_TRUE(gui.Visible(frame::FilePage));
    EXPECT_TRUE(Within(frame::FolderPage, WidgetAt(InControlColumn)));
    EXPECT_TRUE(Within(WebPanel, WidgetAt(InWebPanel)));
    EXPECT_TRUE(user.widget(WebPanel)->isVisible());
    EXPECT_TRUE(ShowsSomething(WebPanel));
    EXPECT_EQ(OnScreen(WebPanel).width(), 827 - 1 - 600);  // up to the content area's right edge

    ASSERT_TRUE(user.click(frame::FileTab));
    Screenshot("frame-file-tab");
    EXPECT_FALSE(gui.Visible(frame::FolderPage));
    EXPECT_TRUE(Within(frame::FilePage, WidgetAt(InControlColumn)));
    EXPECT_TRUE(Within(WebPanel, WidgetAt(InWebPanel)));
}

TEST_F(FrameE2eTest, TheCloseButtonEndsTheMessageLoop)
{
    Start();
    bool clicked = false;
    QTimer::singleShot(0, [&] { clicked = user.click(frame::CloseButton); });
    gui.RunMessageLoop();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(gui.WindowWidget(forms::MainWindowName), nullptr);
}

TEST_F(FrameE2eTest, TheLogoOpensTheVendorHomePage)
{
    Start();
    ASSERT_TRUE(user.click(frame::LogoButton));
    EXPECT_EQ(shell.openedUrls, std::vector<Text>{settings.vendorHomeUrl});
    EXPECT_TRUE(dialogs.shown().empty());
}

} // namespace
} // namespace yc::e2e
