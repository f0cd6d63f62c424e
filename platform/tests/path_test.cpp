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

// `path` with each "/" written as this system's separator.
std::string Native(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = NativeSeparator;
    return path;
}

// The separator this system does not write, which a name may hold on Linux.
constexpr char Foreign = NativeSeparator == '/' ? '\\' : '/';

TEST(Path, OsPathWritesTheSystemsSeparatorAndUtf8)
{
    EXPECT_EQ(osPath("\\tmp\\资料/a"_t), Native("/tmp/资料/a"));
    EXPECT_EQ(osPath(Text::fromBytesOf("/d/" + kTrailBackslash)), Native("/d/乗"));
    EXPECT_EQ(joinPath("/d"_t, "ovlas.DAT"_t), Text::fromUtf8(std::string("/d") + NativeSeparator + "ovlas.DAT"));
}

// A path taken from this OS becomes a Text only when the Text names the same
// file again.
TEST(Path, TextOfOsPathOnlyForPathsItNamesAgain)
{
    const struct {
        std::string path;
        bool named;
    } cases[] = {
        {Native("/home/u/资料/a.txt"), true},
        {Native("/d/乗"), true},
        {Native("rel/𠀀 x"), true},
        {"", true},
        {Native("/home/u/a") + Foreign + "b.txt", false},
        {std::string("a") + Foreign, false},
        {Native("/d/\xFF"), false},
        {Native("/d/\xE4\xB8"), false},
    };
    for (const auto& c : cases) {
        const std::optional<Text> text = textOfOsPath(c.path);
        EXPECT_EQ(text.has_value(), c.named) << c.path;
        if (text) {
            EXPECT_EQ(osPath(*text), c.path);
        }
    }
}

TEST(Path, RunDirIsTheFolderOfTheRunningProgram)
{
#ifdef _WIN32
    const Text program = "platform_tests.exe"_t;
#else
    const Text program = "platform_tests"_t;
#endif
    const std::optional<Text> dir = runDir();
    ASSERT_TRUE(dir);
    EXPECT_FALSE(dir->bytes().ends_with(std::string(1, NativeSeparator)));
    const std::string utf8 = osPath(joinPath(*dir, program));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(std::u8string(utf8.begin(), utf8.end()))));
}

} // namespace
} // namespace yc
