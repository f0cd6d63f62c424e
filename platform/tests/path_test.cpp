/*
 * Checks how paths are split, joined and converted between Text and the system's UTF-8 form. The
 * cases centre on characters whose bytes look like separators and on paths that cannot make the
 * round trip.
 */
#include "platform/path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace yc {
namespace {

using namespace yc::literals;

// "乗" in GB18030 is 0x81 0x5C: its second byte is the code of "\".
const std::string kTrailBackslash = "\x81\x5C";

// In each row below, parent followed by last gives path again, so no separator is lost in the
// split.
struct Split {
    const char* name;
    Text path;
    Text last;
    Text parent;
};

// A search by bytes would find 0x5C inside the character in "d/乗x" and split off just "x"; the
// right answer is "乗x" with the parent "d/".
TEST(Path, LastComponentAndParentPrefix)
{
    const std::vector<Split> cases = {
        {"backslashes", "C:\\资料\\a.txt"_t, "a.txt"_t, "C:\\资料\\"_t},
        {"slashes", "/home/u/a.txt"_t, "a.txt"_t, "/home/u/"_t},
        {"both", "/home/u\\a.txt"_t, "a.txt"_t, "/home/u\\"_t},
        {"no separator", "a.txt"_t, "a.txt"_t, ""_t},
        {"empty", ""_t, ""_t, ""_t},
        {"trailing separator", "C:\\"_t, ""_t, "C:\\"_t},
        {"trail byte 0x5C is no separator", Text::fromBytesOf("d/" + kTrailBackslash + "x"),
         Text::fromBytesOf(kTrailBackslash + "x"), "d/"_t},
        {"four-byte character", "d\\𠀀\\x"_t, "x"_t, "d\\𠀀\\"_t},
    };
    for (const Split& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lastComponent(c.path), c.last);
        EXPECT_EQ(parentPrefix(c.path), c.parent);
    }
}

TEST(Path, OsPathWritesSlashesAndUtf8)
{
    // Both kinds of separator come out as "/", but the 0x5C within a character is converted with
    // it and does not become a slash.
    EXPECT_EQ(osPath("\\tmp\\资料/a"_t), "/tmp/资料/a");
    EXPECT_EQ(osPath(Text::fromBytesOf("/d/" + kTrailBackslash)), "/d/乗");
    EXPECT_EQ(joinPath("/d"_t, "ovlas.DAT"_t), "/d/ovlas.DAT"_t);
}

// A path taken from this OS becomes a Text only when the Text names the same
// file again.
TEST(Path, TextOfOsPathOnlyForPathsItNamesAgain)
{
    // A backslash in a system file name is refused because osPath would turn it into "/" and name
    // another file. The last two rows are not valid UTF-8: a stray 0xFF and a character cut short.
    const struct {
        std::string path;
        bool named;
    } cases[] = {
        {"/home/u/资料/a.txt", true}, {"/d/乗", true}, {"rel/𠀀 x", true}, {"", true},
        {"/home/u/a\\b.txt", false}, {"a\\", false}, {"/d/\xFF", false}, {"/d/\xE4\xB8", false},
    };
    for (const auto& c : cases) {
        const std::optional<Text> text = textOfOsPath(c.path);
        EXPECT_EQ(text.has_value(), c.named) << c.path;
        if (text) {
            EXPECT_EQ(osPath(*text), c.path);
        }
    }
}

// Relies on the test executable being called platform_tests, as it is looked for in the returned
// folder.
TEST(Path, RunDirIsTheFolderOfTheRunningProgram)
{
    const std::optional<Text> dir = runDir();
    ASSERT_TRUE(dir);
    EXPECT_FALSE(dir->bytes().ends_with("/"));
    EXPECT_TRUE(std::filesystem::exists(osPath(joinPath(*dir, "platform_tests"_t))));
}

} // namespace
} // namespace yc
