#include "platform/posix/opened_path.h"
#include "platform/posix/tests/link_up_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace yc {
namespace {

using testing_support::ScratchFolder;

// What the kernel opens: a link's ".." is where the link leads; a link named
// last is opened as the link.
TEST(OpenedPath, IsThePathTheSystemWouldOpen)
{
    ScratchFolder scratch;
    testing_support::makeLinkUpFolders(scratch, "f.txt");
    scratch.makeFolder("data/相册");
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
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(scratch.root());
    for (const Case& c : cases)
        EXPECT_EQ(OpenedPath(c.argument), c.opened) << c.argument;
    std::filesystem::current_path(before);
}

} // namespace
} // namespace yc
