// How the program starts as a process: what it answers without a window, and
// what it writes on standard error while its window and web panel come up.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace yc {
namespace {

struct Answer {
    int code = -1;
    QString out;
    QString err;
};

// The program run to its end with nothing on which to show a window.
std::optional<Answer> RunWithoutDisplay(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(variable));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(YC_PROGRAM_PATH), arguments);
    if (!program.waitForFinished(30000) || program.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return Answer{program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
                  QString::fromUtf8(program.readAllStandardError())};
}

TEST(ProgramStart, AnswersHelpVersionAndMistakesWithoutADisplay)
{
    const auto help = RunWithoutDisplay({QStringLiteral("--help")});
    ASSERT_TRUE(help.has_value());
    EXPECT_EQ(help->code, 0);
    EXPECT_TRUE(help->out.contains(QStringLiteral("yanchuan [--debug] [--] [PATH]"))) << help->out.toStdString();
    EXPECT_EQ(help->err, QString());

    for (const QString& asked : {QStringLiteral("--version"), QStringLiteral("-V")}) {
        const auto version = RunWithoutDisplay({asked});
        ASSERT_TRUE(version.has_value());
        EXPECT_EQ(version->code, 0);
        EXPECT_EQ(version->out, QStringLiteral("1.2.0.0\n"));
    }
    // Help is answered, not a file named "-h" opened, wherever it stands.
    const auto late = RunWithoutDisplay({QStringLiteral("信.txt"), QStringLiteral("-h")});
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(late->code, 0);
    EXPECT_TRUE(late->out.contains(QStringLiteral("--version")));

    const auto mistake = RunWithoutDisplay({QStringLiteral("--bogus")});
    ASSERT_TRUE(mistake.has_value());
    EXPECT_EQ(mistake->code, 1);
    EXPECT_EQ(mistake->out, QString());
    EXPECT_EQ(mistake->err, QStringLiteral("yanchuan: 无法识别的选项 \"--bogus\"\n用法错误，参见 yanchuan --help\n"));
}

// How many generations below `ancestor` a process is, by the parents /proc
// names; 0 when it is none of its descendants.
int GenerationsBelow(qint64 pid, qint64 ancestor)
{
    for (int generation = 1; generation < 8 && pid > 1; ++generation) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        // "pid (name) state ppid ...": the name may hold blanks, the last ")" ends it.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        pid = fields.size() > 1 ? fields[1].toLongLong() : 0;
        if (pid == ancestor)
            return generation;
    }
    return 0;
}

// The web panel's page has a renderer, which the engine's zygote forks: the
// engine has started and said all it says at start.
bool PanelRendererRuns(qint64 program)
{
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : processes) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (number && GenerationsBelow(pid, program) >= 2)
            return true;
    }
    return false;
}

// Standard error of a start, up to the panel's renderer.
std::optional<QString> StartUpMessages(const QStringList& arguments)
{
    QProcess program;
    program.start(QStringLiteral(YC_PROGRAM_PATH), arguments);
    if (!program.waitForStarted())
        return std::nullopt;
    const QDeadlineTimer deadline(60000);
    while (!PanelRendererRuns(program.processId()) && !deadline.hasExpired())
        QThread::msleep(100);
    const bool started = !deadline.hasExpired();
    program.kill();
    program.waitForFinished();
    if (!started)
        return std::nullopt;
    return QString::fromUtf8(program.readAllStandardError());
}

TEST(ProgramStart, KeepsTheWebEnginesNoticesBackUnlessDebugging)
{
    const QStringList notices = {QStringLiteral("Qt WebEngine seems to be initialized from a plugin"),
                                 QStringLiteral("QtWebEngineQuick::initialize() called"),
                                 QStringLiteral("Attribute Qt::AA_ShareOpenGLContexts"),
                                 QStringLiteral("GL Type:"), QStringLiteral("Init Parameters:")};
    const std::optional<QString> quiet = StartUpMessages({});
    ASSERT_TRUE(quiet.has_value());
    for (const QString& notice : notices)
        EXPECT_FALSE(quiet->contains(notice)) << notice.toStdString() << " in:\n" << quiet->toStdString();

    const std::optional<QString> told = StartUpMessages({QStringLiteral("--debug")});
    ASSERT_TRUE(told.has_value());
    for (const QString& notice : notices)
        EXPECT_TRUE(told->contains(notice)) << notice.toStdString() << " not in:\n" << told->toStdString();
}

} // namespace
} // namespace yc
