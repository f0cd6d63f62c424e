// The real program on a Wayland desktop. The compositor (weston) runs in a window
// of the X display, so that xdotool's pointer reaches the program through it. A
// Wayland client cannot see where its window is; what these tests read is what
// the program asks of the compositor, from its protocol log (WAYLAND_DEBUG).
#include "app/tests/main_window_layout.h"
#include "app/tests/xdotool.h"
#include "forms/form.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace yc {
namespace {

constexpr int OutputWidth = 1000;
constexpr int OutputHeight = 700;
const QString Socket = QStringLiteral("yanchuan-test");

bool within60s(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// A line of the protocol log: the program asking `call` of an object of `interface`.
QRegularExpression request(const QString& interface, const QString& call)
{
    return QRegularExpression(QStringLiteral(R"(-> %1@\d+\.%2)").arg(interface, call));
}

class WaylandProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtimeDir_.isValid());
        // The compositor refuses a runtime folder others may enter.
        ASSERT_TRUE(QFile::setPermissions(runtimeDir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_.path());
        compositor_.setProcessEnvironment(environment);
        compositor_.setStandardOutputFile(QProcess::nullDevice());
        compositor_.setStandardErrorFile(QProcess::nullDevice());
        // The kiosk shell centres the window on its output: the test knows where it is.
        compositor_.start(QStringLiteral("weston"),
                          {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--use-pixman"),
                           QStringLiteral("--shell=kiosk-shell.so"), QStringLiteral("--no-config"),
                           QStringLiteral("--idle-time=0"), QStringLiteral("--socket=") + Socket,
                           QStringLiteral("--width=%1").arg(OutputWidth),
                           QStringLiteral("--height=%1").arg(OutputHeight)});
        ASSERT_TRUE(compositor_.waitForStarted());
        ASSERT_TRUE(within60s([&] { return QFileInfo::exists(runtimeDir_.filePath(Socket)); }));
        ASSERT_TRUE(within60s([&] {
            outputWindow_ =
                xdotool({QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("Weston Compositor")});
            return outputWindow_.has_value();
        }));

        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), Socket);
        environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
        program_.setProcessEnvironment(environment);
        program_.start(QStringLiteral(YC_PROGRAM_PATH), {});
        ASSERT_TRUE(program_.waitForStarted());
    }

    void TearDown() override
    {
        for (QProcess* p : {&program_, &compositor_}) {
            p->kill();
            p->waitForFinished();
        }
    }

    // Whether the program's protocol log comes to match `pattern` within a minute.
    bool Logged(const QRegularExpression& pattern)
    {
        return within60s([&] {
            program_.waitForReadyRead(50);
            log_ += QString::fromUtf8(program_.readAllStandardError());
            return pattern.match(log_).hasMatch();
        });
    }

    // The lines of the log that hold `word`, for a failure's message.
    std::string LinesWith(const QString& word) const
    {
        QStringList lines = log_.split('\n').filter(word);
        return lines.join('\n').toStdString();
    }

    // Where the compositor's output lies on the X display.
    QPoint OutputCorner() const { return windowPosition(outputWindow_->split('\n').first()).value_or(QPoint()); }

    // A point of the program's window, in the X display's coordinates.
    QPoint OnScreen(QPoint inWindow) const
    {
        const forms::Form& window = forms::mainWindow();
        return OutputCorner() + QPoint((OutputWidth - window.width) / 2, (OutputHeight - window.height) / 2) + inWindow;
    }

    QProcess program_;
    QString log_;

private:
    QTemporaryDir runtimeDir_;
    QProcess compositor_;
    std::optional<QString> outputWindow_;
};

bool pointerTo(QPoint at)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                    QString::number(at.y())})
        .has_value();
}

// The left button held down for as long as it lives: a failing test must not
// leave it down for the tests after it on the same display.
class LeftButtonHeld {
public:
    LeftButtonHeld() : pressed(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}).has_value()) {}
    ~LeftButtonHeld() { xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}); }
    const bool pressed;
};

TEST_F(WaylandProgram, TheWindowCarriesTheDesktopEntrysName)
{
    // The desktop shows a window under the name and icon of the entry its id names.
    const QFileInfo entry(QStringLiteral(YC_DESKTOP_ENTRY));
    ASSERT_TRUE(entry.exists()) << entry.filePath().toStdString();
    const QString id = QRegularExpression::escape(entry.completeBaseName());
    EXPECT_TRUE(Logged(request(QStringLiteral("xdg_toplevel"), QStringLiteral(R"(set_app_id\("%1"\))").arg(id))))
        << LinesWith(QStringLiteral("set_app_id"));
}

TEST_F(WaylandProgram, DraggingTheTitleStripHasTheCompositorMoveTheWindow)
{
    ASSERT_TRUE(Logged(request(QStringLiteral("xdg_surface"), QStringLiteral(R"(ack_configure\()"))));
    const QRect title = inMainWindow("标题条");
    ASSERT_FALSE(title.isEmpty());
    const QPoint onTitle = OnScreen({title.left() + 300, title.center().y()});
    // The compositor learns where the pointer is when it enters the output's window.
    ASSERT_TRUE(pointerTo(OutputCorner() + QPoint(OutputWidth + 10, OutputHeight + 10)));
    ASSERT_TRUE(pointerTo(onTitle));
    ASSERT_TRUE(Logged(QRegularExpression(QStringLiteral(R"(wl_pointer@\d+\.enter\()"))));
    const LeftButtonHeld button;
    ASSERT_TRUE(button.pressed);
    ASSERT_TRUE(pointerTo(onTitle + QPoint(40, 30)));
    EXPECT_TRUE(Logged(request(QStringLiteral("xdg_toplevel"), QStringLiteral(R"(move\()"))))
        << LinesWith(QStringLiteral("xdg_toplevel"));
}

} // namespace
} // namespace yc
