// The installed program as a person meets it: unpacked from the package into a
// root of its own, started by a user who is not root on the virtual display, with
// a home folder of its own. Driven from outside with the mouse and keyboard.
#include "forms/form.h"
#include "unpacked_package.h"

#include <QProcessEnvironment>
#include <QThread>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace yc {
namespace {

using packagetest::Output;
using packagetest::UnpackedPackage;

// Starts the unpacked program on the display and checks both what it shows and what it leaves on
// disk. The fixture prepares the home folder and launches the process. ProgramWindow then finds
// each window by process id and form size, and turns control names into clicks. Input goes through
// command-line tools whose failure arrives as an empty optional for the test to assert on. Start
// has to come before find, which needs the process id, and find before click, which uses the form
// name and position that find stored.
constexpr uid_t Nobody = 65534;

// An empty answer from a command that succeeded is still a value, so callers that test the result
// as a condition test only whether the command succeeded.
std::optional<QString> xdotool(const QStringList& arguments)
{
    auto out = Output(QStringLiteral("xdotool"), arguments);
    if (out)
        *out = out->trimmed();
    return out;
}

// Reads the bytes unchanged; a file that cannot be opened gives an empty string.
std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A window of the program on screen, told apart by its size (xdotool's name search
// does not match Chinese captions reliably), clicked by the rectangles of its form.
// There is no window manager: a small window is moved beside the main window so
// that nothing lies over it.
class ProgramWindow {
public:
    // Tries 600 times with a pause of 100 ms, so it gives up after a minute at the earliest. The
    // windows appear in the program's own time, so a single look could come too early.
    bool find(qint64 pid, const std::string& formName)
    {
        formName_ = formName;
        const forms::Form* form = forms::formNamed(formName);
        for (int attempt = 0; attempt < 600; ++attempt) {
            const auto found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                        QString::number(pid)});
            // A failed search counts as no windows and costs one attempt. Each candidate
            // overwrites the stored id and geometry, so on a match they are those of the window
            // found.
            for (const QString& id : found.value_or(QString()).split('\n', Qt::SkipEmptyParts))
                if (locate(id) && width_ == form->width && height_ == form->height)
                    return formName == forms::MainWindowName || moveAside();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Control rectangles are relative to their parent, so the offsets are summed up to the form. A
    // control of 80 by 24 at (10, 20), in a parent at (100, 50), in a window at (950, 100), starts
    // at (1060, 170) and is clicked at its middle, (1100, 182). An unknown name leaves the width
    // at 0 and gives false without a click.
    bool click(const std::string& control) const
    {
        const forms::Form* form = forms::formNamed(formName_);
        int x = left_, y = top_, width = 0, height = 0;
        for (const forms::Control* c = form->find(control); c; c = c->parent.empty() ? nullptr : form->find(c->parent)) {
            // Once the control has given its size, the parents further out add only their offsets.
            if (width == 0) {
                width = c->rect.width;
                height = c->rect.height;
            }
            x += c->rect.left;
            y += c->rect.top;
        }
        return width > 0 && xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x + width / 2),
                                     QString::number(y + height / 2), QStringLiteral("click"), QStringLiteral("1")});
    }

    // The click comes first because the keys go to whatever has the focus. Text already in the box
    // is not cleared.
    bool type(const std::string& control, const QString& text) const
    {
        return click(control) && xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }

private:
    // Parses lines such as "X=950", taking what follows the first equals sign and skipping other
    // keys. If the command fails, the stored values stay as they were.
    bool locate(const QString& id)
    {
        const auto geometry = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        if (!geometry)
            return false;
        id_ = id;
        for (const QString& line : geometry->split('\n')) {
            const QString value = line.section('=', 1);
            if (line.startsWith(QStringLiteral("X=")))
                left_ = value.toInt();
            else if (line.startsWith(QStringLiteral("Y=")))
                top_ = value.toInt();
            else if (line.startsWith(QStringLiteral("WIDTH=")))
                width_ = value.toInt();
            else if (line.startsWith(QStringLiteral("HEIGHT=")))
                height_ = value.toInt();
        }
        return true;
    }
    // The window is located again after the move, since click works from the stored position and
    // would otherwise aim at the old place.
    bool moveAside()
    {
        return xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), id_, QStringLiteral("950"), QStringLiteral("100")}) &&
               xdotool({QStringLiteral("windowraise"), id_}) && locate(id_);
    }

    std::string formName_;
    QString id_;
    // Screen position and size as of the last locate; they do not follow a window that moves
    // later.
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
};

class InstalledProgram : public ::testing::Test {
protected:
    InstalledProgram()
    {
        // The home folder lies inside the unpacked root, so it is removed together with the
        // package.
        home_ = package_.root() / "home";
        std::filesystem::create_directories(home_);
        std::ofstream(home_ / "信.txt") << "一封信";
        // xvfb-run's cookie, readable by the user the program runs as.
        if (const char* cookie = std::getenv("XAUTHORITY"))
            std::filesystem::copy_file(cookie, home_ / ".Xauthority");
        // Only root can give files away, and it must happen after the letter and the cookie are in
        // place, or they would keep root as their owner.
        if (::geteuid() == 0) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(home_))
                EXPECT_EQ(::chown(entry.path().c_str(), Nobody, Nobody), 0) << entry.path();
            // The iterator above visits what is in the folder but not the folder itself, where the
            // program has to create its data.
            EXPECT_EQ(::chown(home_.c_str(), Nobody, Nobody), 0);
        }
    }
    // The program may still be running when a test ends, so it is stopped before package_ deletes
    // the folder it works in.
    ~InstalledProgram() override
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(30000);
        }
    }

    // As a user who is not root, with nothing of the test's environment but the display.
    void Start(const QStringList& arguments)
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(home_.string()));
        environment.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
        environment.insert(QStringLiteral("XAUTHORITY"), QString::fromStdString((home_ / ".Xauthority").string()));
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        program_.setProcessEnvironment(environment);
        program_.setWorkingDirectory(QString::fromStdString(home_.string()));
        const QString yanchuan = QString::fromStdString((package_ / "/usr/bin/yanchuan").string());
        // setpriv turns into the program instead of starting a child, so processId() is still the
        // id that find searches for. The ids written here must stay equal to Nobody, who owns the
        // home folder.
        if (::geteuid() == 0)
            program_.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                                  QStringLiteral("--clear-groups"), yanchuan} +
                                                          arguments);
        else
            program_.start(yanchuan, arguments);
        ASSERT_TRUE(program_.waitForStarted());
    }

    // The text of an edit box, as a person copies it out.
    std::optional<QString> copiedText(const ProgramWindow& window, const std::string& control)
    {
        if (!window.click(control) || !xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")}))
            return std::nullopt;
        // The program takes the clipboard once it has handled the keys.
        std::optional<QString> copied;
        // Reading fails while the clipboard offers no text, and is then repeated. The result is
        // not trimmed, so the comparison covers every character.
        waitFor([&] {
            copied = Output(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                      QStringLiteral("clipboard"), QStringLiteral("-t"),
                                                      QStringLiteral("UTF8_STRING")});
            return copied.has_value();
        });
        return copied;
    }

    // The condition is tested before the first pause, so one that already holds costs no time.
    static bool waitFor(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 600; ++i) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Members are destroyed in reverse order, so the process object goes before the folder tree.
    UnpackedPackage package_;
    std::filesystem::path home_;
    QProcess program_;
};

TEST_F(InstalledProgram, OpensItsFileArgumentAndSavesTheFolderPasswordInTheUsersDataFolder)
{
    ASSERT_TRUE(package_.unpacked());
    // Read before the start, to compare at the end and show that the shared copy was left alone.
    const std::string delivered = FileText(package_ / "/usr/share/yanchuan/ovlas.DAT");
    Start({QStringLiteral("信.txt")});
    ProgramWindow main;
    ASSERT_TRUE(main.find(program_.processId(), forms::MainWindowName));

    // The argument, relative to where it was started, as the absolute path.
    EXPECT_EQ(copiedText(main, "文件名编辑框"), QString::fromStdString((home_ / "信.txt").string()));

    ASSERT_TRUE(main.click("主选项2"));
    ASSERT_TRUE(main.click("选择文件夹1"));
    ProgramWindow prompt;
    ASSERT_TRUE(prompt.find(program_.processId(), forms::PasswordPromptWindowName));
    ASSERT_TRUE(prompt.type("编辑框1", QStringLiteral("K7305928")));
    ASSERT_TRUE(prompt.click("超级按钮2"));
    ProgramWindow set;
    ASSERT_TRUE(set.find(program_.processId(), forms::PasswordSetWindowName));
    ASSERT_TRUE(set.type("编辑框1", QStringLiteral("Mine-42")));
    ASSERT_TRUE(set.type("编辑框2", QStringLiteral("Mine-42")));
    ASSERT_TRUE(set.click("超级按钮2"));

    const std::filesystem::path saved = home_ / ".local/share/yanchuan/ovlas.DAT";
    // The click returns before the program has handled it, so the file is waited for.
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(saved); }));
    EXPECT_NE(FileText(saved).find("$pbkdf2-sha256$"), std::string::npos);
    EXPECT_EQ(FileText(saved).find("Mine-42"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(package_ / "/usr/bin/ovlas.DAT"));
    EXPECT_EQ(FileText(package_ / "/usr/share/yanchuan/ovlas.DAT"), delivered);
    // Run as root, the owner of the file shows that the program really wrote it under the other
    // user id.
    if (::geteuid() == 0) {
        struct stat info {};
        ASSERT_EQ(::stat(saved.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, Nobody);
    }
    EXPECT_EQ(program_.state(), QProcess::Running);
}

} // namespace
} // namespace yc
