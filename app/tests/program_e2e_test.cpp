#include "app/tests/main_window_layout.h"
#include "app/tests/xdotool.h"
#include "forms/form.h"
#include "platform/tests/scratch_folder.h"
#include "platform/qt/tests/qt_test_environment.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

namespace yc {
namespace {

// The program's main window once it is shown, raised: with no window manager
// nothing raises a new window, and a click or a look must find it on top.
std::optional<QString> shownMainWindow(const QProcess& program)
{
    // A search that meets a window going away while it looks (an X error) is
    // asked again: only the program's window staying away fails the test.
    std::optional<QString> window;
    for (int attempt = 0; attempt < 3 && !window; ++attempt)
        window = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--pid"), QString::number(program.processId()), QStringLiteral("--name"),
                          QStringLiteral("^砚川加密$")});
    if (!window)
        return std::nullopt;
    const QString windowId = window->split('\n').first();
    if (!xdotool({QStringLiteral("windowraise"), windowId}))
        return std::nullopt;
    return windowId;
}

// What an X window shows, read by ImageMagick's import.
QImage windowPixels(const QString& windowId)
{
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), windowId, QStringLiteral("png:-")});
    if (!import.waitForFinished(30000))
        return {};
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

int darkestIn(const QImage& image, const QRect& area)
{
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = std::min(darkest, QColor(image.pixel(x, y)).lightness());
    return darkest;
}

TEST(Program, TheCloseButtonEndsTheProcess)
{
    QProcess program;
    program.start(QStringLiteral(YC_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted());
    const std::optional<QString> windowId = shownMainWindow(program);
    ASSERT_TRUE(windowId.has_value());
    const std::optional<QPoint> corner = windowPosition(*windowId);
    ASSERT_TRUE(corner.has_value());
    const QRect close = inMainWindow("启动窗口关闭按钮");
    ASSERT_FALSE(close.isEmpty());
    const int x = corner->x() + close.center().x();
    const int y = corner->y() + close.center().y();
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x), QString::number(y),
                         QStringLiteral("click"), QStringLiteral("1")}));

    EXPECT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    if (program.state() != QProcess::NotRunning)
        program.kill();
}

TEST(Program, KeepsItsLightLookUnderADarkDesktopTheme)
{
    // A desktop's dark theme reaches Qt programs through the platform theme.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("gtk3"));
    environment.insert(QStringLiteral("GTK_THEME"), QStringLiteral("Adwaita:dark"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(YC_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted());
    const std::optional<QString> windowId = shownMainWindow(program);
    ASSERT_TRUE(windowId.has_value());

    const QRect label = inMainWindow("标签8");  // "选择要加解密的文件："
    const QRect pathBox = inMainWindow("文件名编辑框");
    // A look may come before the first paint: the label's text shows that it has been.
    const auto painted = [&](const QImage& shot) {
        return !shot.isNull() && darkestIn(shot, label) != QColor(shot.pixel(label.topLeft())).lightness();
    };
    QImage shot;
    const QDeadlineTimer deadline(60000);
    do
        shot = windowPixels(*windowId);
    while (!painted(shot) && !deadline.hasExpired());
    ASSERT_TRUE(painted(shot));
    shot.save(QStringLiteral(YC_ARTIFACTS_DIR "/program-dark-theme.png"));
    // Black text on the white page, and a white box, as the pictures around them are drawn.
    EXPECT_LT(darkestIn(shot, label), 100);
    EXPECT_GT(QColor(shot.pixel(pathBox.center())).lightness(), 200);
    program.kill();
    program.waitForFinished();
}

// A copy of the program folder whose name is no UTF-8, as an archive made
// elsewhere unpacks: the help panel's module beside the program is found by the
// folder's own bytes, which a QString would not keep. The copy is started
// through a link, as the test's process cannot name it either.
TEST(Program, ShowsItsHelpPanelFromAFolderWhoseNameIsNoUtf8)
{
    testing_support::ScratchFolder scratch;
    const std::filesystem::path copy = scratch.root() / "\xD6\xD0\xCE\xC4" / "program";
    std::filesystem::create_directories(copy);
    std::filesystem::copy(std::filesystem::path(YC_PROGRAM_PATH).parent_path(), copy,
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_symlink(copy / "yanchuan", scratch.root() / "yanchuan");
    QProcess program;
    program.start(QString::fromStdString((scratch.root() / "yanchuan").string()), {});
    ASSERT_TRUE(program.waitForStarted());
    const std::optional<QString> windowId = shownMainWindow(program);
    ASSERT_TRUE(windowId.has_value());

    // The panel's page has headings on a strong blue; an empty panel is white
    // between the logo over its top and the blue status strip, and within the
    // window's blue frame, which cuts its right edge off.
    const QRect whole = inMainWindow("首页超文本浏览框");
    const QRect panel = whole.adjusted(0, whole.height() / 4, 0, -whole.height() / 4)
                            .intersected(inMainWindow("首页背景框1").adjusted(0, 0, -8, 0));
    const auto filled = [&](const QImage& shot) {
        if (shot.isNull())
            return false;
        for (int y = panel.top(); y <= panel.bottom(); y += 2)
            for (int x = panel.left(); x <= panel.right(); x += 2) {
                const QColor c(shot.pixel(x, y));
                if (c.blue() > 180 && c.red() < 120)
                    return true;
            }
        return false;
    };
    QImage shot;
    const QDeadlineTimer deadline(60000);
    do
        shot = windowPixels(*windowId);
    while (!filled(shot) && !deadline.hasExpired());
    shot.save(QStringLiteral(YC_ARTIFACTS_DIR "/program-folder-no-utf8.png"));
    EXPECT_TRUE(filled(shot));
    program.kill();
    program.waitForFinished();
}

} // namespace
} // namespace yc
