#include "app/tests/xdotool.h"
#include "forms/form.h"
#include "platform/qt/tests/qt_test_environment.h"

#include <QProcess>

#include <optional>

#include <gtest/gtest.h>

namespace yc {
namespace {

TEST(Program, TheCloseButtonEndsTheProcess)
{
    QProcess program;
    program.start(QStringLiteral(YC_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted());
    // A search that meets a window going away while it looks (an X error) is
    // asked again: only the program's window staying away fails the test.
    std::optional<QString> window;
    for (int attempt = 0; attempt < 3 && !window; ++attempt)
        window = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--pid"), QString::number(program.processId()), QStringLiteral("--name"),
                          QStringLiteral("^砚川加密$")});
    ASSERT_TRUE(window.has_value());
    const QString windowId = window->split('\n').first();
    // With no window manager nothing raises a new window: do it, so the click lands on it.
    ASSERT_TRUE(xdotool({QStringLiteral("windowraise"), windowId}));
    const std::optional<QPoint> corner = windowPosition(windowId);
    ASSERT_TRUE(corner.has_value());
    const forms::Control* close = forms::mainWindow().find("启动窗口关闭按钮");
    ASSERT_NE(close, nullptr);
    const int x = corner->x() + close->rect.left + close->rect.width / 2;
    const int y = corner->y() + close->rect.top + close->rect.height / 2;
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x), QString::number(y),
                         QStringLiteral("click"), QStringLiteral("1")}));

    EXPECT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    if (program.state() != QProcess::NotRunning)
        program.kill();
}

} // namespace
} // namespace yc
