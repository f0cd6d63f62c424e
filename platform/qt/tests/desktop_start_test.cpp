#include "platform/path.h"
#include "platform/posix/tests/scratch_folder.h"
#include "platform/qt/desktop_start.h"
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
    std::string program = "yanchuan";
    char* argv[] = {program.data(), const_cast<char*>(argument.c_str()), nullptr};
    DesktopStart start = ReadDesktopStart(2, argv);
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

// What the kernel opens: a link's ".." is where the link leads; a link named
// last is opened as the link.
TEST(DesktopStart, TheArgumentIsThePathTheSystemWouldOpen)
{
    ScratchFolder scratch;
    scratch.makeFolder("other/sub");
    scratch.makeFolder("data/相册");
    scratch.put("other/f.txt", "other");
    scratch.put("data/f.txt", "not this one");
    std::filesystem::create_directory_symlink(scratch.root() / "other/sub", scratch.root() / "data/l2");
    std::filesystem::create_directory_symlink(scratch.root() / "data/相册", scratch.root() / "data/link");
    const std::string root = std::filesystem::canonical(scratch.root()).string();
    struct Case {
        std::string argument;
        std::string opened;
    };
    const Case cases[] = {
        {"data/l2/../f.txt", root + "/other/f.txt"},
        {"data/link", root + "/data/link"},
        {"data/相册/", root + "/data/相册"},
        {"data/相册/.", root + "/data/相册"},
        {"./data/./f.txt", root + "/data/f.txt"},
        {"data/不在/x.txt", root + "/data/不在/x.txt"},
        // Nothing the system would open: never another file found by the text.
        {"data/不在/../f.txt", root + "/data/不在/../f.txt"},
        {"data/f.txt/", root + "/data/f.txt/"},
        {"data/f.txt/.", root + "/data/f.txt/."},
    };
    for (const Case& c : cases) {
        const DesktopStart start = StartedWith(c.argument, scratch.root());
        ASSERT_TRUE(start.openPath.has_value()) << c.argument;
        EXPECT_EQ(start.openPath->toUtf8(), c.opened) << c.argument;
    }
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
    EXPECT_FALSE(StartedWith("", scratch.root()).openPath.has_value());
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
