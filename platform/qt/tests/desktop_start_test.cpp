#include "platform/path.h"
#include "platform/posix/tests/link_up_folders.h"
#include "platform/desktop_start.h"
#include "platform/qt/tests/qt_test_environment.h"

#include <QDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace yc {
namespace {

using testing_support::ScratchFolder;

// The program started as `yanchuan argument` from `workingFolder`.
DesktopStart StartedWith(const std::string& argument, const std::filesystem::path& workingFolder)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(workingFolder);
    DesktopStart start = ReadDesktopStart(argument.empty() ? std::nullopt : std::optional(argument));
    std::filesystem::current_path(before);
    return start;
}

// Sets an environment variable for the test's length.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const std::string& value) : name_(name), had_(qEnvironmentVariableIsSet(name))
    {
        before_ = qgetenv(name);
        qputenv(name, QByteArray::fromStdString(value));
    }
    ~EnvironmentValue()
    {
        if (had_)
            qputenv(name_, before_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray before_;
};

// Where the kernel and the text part ways: ".." after a link.
TEST(DesktopStart, TheArgumentIsOpenedWhereTheSystemWouldOpenIt)
{
    ScratchFolder scratch;
    testing_support::makeLinkUpFolders(scratch, "信.txt");
    const DesktopStart start = StartedWith("data/l2/../信.txt", scratch.root());
    ASSERT_TRUE(start.openPath.has_value());
    EXPECT_EQ(start.openPath->toUtf8(), std::filesystem::canonical(scratch.root() / "other/信.txt").string());
}

// A name that begins with "-", given after "--", is a path like any other.
TEST(DesktopStart, APathThatBeginsWithADashIsOpened)
{
    ScratchFolder scratch;
    scratch.put("-信.txt", "a letter");
    const DesktopStart start = StartedWith("-信.txt", scratch.root());
    ASSERT_TRUE(start.openPath.has_value());
    EXPECT_EQ(start.openPath->toUtf8(), (std::filesystem::canonical(scratch.root()) / "-信.txt").string());
}

// A name no Text can hold is given, yet names nothing the program could open:
// it is no choice, and no other file is chosen for it.
TEST(DesktopStart, AnArgumentNoTextNamesIsGivenButEmpty)
{
    ScratchFolder scratch;
    scratch.makeFolder("a");
    scratch.put("a/b.txt", "another file");
    scratch.put("a\\b.txt", "the named file");
    scratch.makeFolder("bad\xEF\xBF\xBD");  // U+FFFD, what a lossy reading of 0xFF would give
    scratch.put("bad\xEF\xBF\xBD/g.txt", "another file");
    for (const char* argument : {"a\\b.txt", "bad\xFF/g.txt"}) {
        const DesktopStart start = StartedWith(argument, scratch.root());
        ASSERT_TRUE(start.openPath.has_value()) << argument;
        EXPECT_TRUE(start.openPath->empty()) << argument;
    }
}

// The XDG rules ignore a relative folder, and a "\" in one would name another:
// such a place is not used.
TEST(DesktopStart, OnlyAbsoluteUserPlacesATextNamesAreUsed)
{
    ScratchFolder scratch;
    scratch.makeFolder("config");
    scratch.put("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"Docs\"\n");
    const EnvironmentValue config("XDG_CONFIG_HOME", (scratch.root() / "config").string());
    {
        const EnvironmentValue data("XDG_DATA_HOME", "reldata");
        const DesktopStart start = StartedWith("", scratch.root());
        EXPECT_EQ(start.userDataDir, Text{});
        EXPECT_EQ(start.userDocumentsDir, Text{});
    }
    {
        const EnvironmentValue data("XDG_DATA_HOME", (scratch.root() / "h\\5").string());
        EXPECT_EQ(StartedWith("", scratch.root()).userDataDir, Text{});
    }
    const EnvironmentValue data("XDG_DATA_HOME", (scratch.root() / "数据").string());
    const Text expected = scratch.text("数据");
    EXPECT_EQ(StartedWith("", scratch.root()).userDataDir.left(expected.size()), expected);
}

} // namespace
} // namespace yc
