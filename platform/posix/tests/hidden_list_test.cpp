#include "platform/system_data_services.h"
#include "child_process.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <optional>
#include <vector>

namespace yc {
namespace {

using testing_support::ScratchFolder;

struct HiddenCase {
    const char* name;
    std::optional<std::string> before;  // the parent's ".hidden"; nothing = no such file
    std::string entry;                   // UTF-8 name inside the parent
    bool hidden;
    // Nothing means that no list may exist afterwards, which differs from an empty one.
    std::optional<std::string> after;
};

TEST(SetHiddenInParent, AddsOrRemovesOneLineAndKeepsTheOthers)
{
    const std::string cloaked = "资料.{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
    const std::vector<HiddenCase> cases = {
        {"list created when adding", std::nullopt, cloaked, true, cloaked + "\n"},
        {"added after a last line without break", "x\ny", cloaked, true, "x\ny\n" + cloaked + "\n"},
        {"already listed", "x\n" + cloaked + "\ny\n", cloaked, true, "x\n" + cloaked + "\ny\n"},
        {"removed, others kept", "x\n" + cloaked + "\n\ny", cloaked, false, "x\n\ny"},
        {"a longer name is another line", cloaked + "x\n", cloaked, false, cloaked + "x\n"},
        {"no list made when removing", std::nullopt, cloaked, false, std::nullopt},
    };
    for (const HiddenCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        folder.makeFolder("parent/" + c.entry);
        if (c.before)
            folder.put("parent/.hidden", *c.before);
        SystemDataServices data;
        EXPECT_TRUE(data.SetHiddenInParent(folder.text("parent/" + c.entry), c.hidden));
        const bool listExists = std::filesystem::exists(folder.root() / "parent/.hidden");
        EXPECT_EQ(listExists, c.after.has_value());
        if (c.after && listExists) {
            EXPECT_EQ(folder.get("parent/.hidden"), *c.after);
        }
        EXPECT_EQ(folder.snapshot().size(), listExists ? 3u : 2u) << "a temporary file was left";
    }
}

// The list is read 64 KiB at a time: a name whose line crosses from one read
// into the next, and a long line that begins as the name does, are told right.
TEST(SetHiddenInParent, LinesAcrossReadsAreToldByTheirWholeBytes)
{
    constexpr std::size_t Read = 64 * 1024;
    const std::string name = "photos.{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
    const std::string filler = std::string(Read - 10, 'f') + "\n";  // the name's line starts 9 bytes before a read ends
    const std::string longAlike = name + std::string(3 * Read, 'x') + "\n";
    const std::string cut = name.substr(0, name.size() - 1) + "\n";
    const std::vector<HiddenCase> cases = {
        {"removed across a read's end", filler + name + "\n" + longAlike + cut, name, false, filler + longAlike + cut},
        {"duplicates dropped", filler + name + "\n" + longAlike + name + "\n", name, true,
         filler + name + "\n" + longAlike},
        {"added after a long alike line", filler + longAlike + cut + name + "\r\n", name, true,
         filler + longAlike + cut + name + "\r\n" + name + "\n"},
        {"a last line without break removed", filler + cut + name, name, false, filler + cut},
    };
    for (const HiddenCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        folder.makeFolder("parent/" + c.entry);
        folder.put("parent/.hidden", *c.before);
        SystemDataServices data;
        EXPECT_TRUE(data.SetHiddenInParent(folder.text("parent/" + c.entry), c.hidden));
        EXPECT_TRUE(folder.get("parent/.hidden") == *c.after);
        EXPECT_EQ(folder.snapshot().size(), 3u) << "a temporary file was left";
    }
}

// A list far larger than the memory left: a name is added and taken off all the
// same, every other line kept.
TEST(SetHiddenInParent, AListOfAnySizeTakesLittleMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer maps more than the limit leaves";
#endif
    ScratchFolder folder;
    folder.makeFolder("parent/a");
    std::string list;
    for (int i = 0; list.size() < (std::size_t{16} << 20); ++i)
        list += "entry " + std::to_string(i) + (i % 7 == 0 ? "\r\n" : "\n");
    folder.put("parent/.hidden", list + "a\n" + list);
    SystemDataServices data;
    constexpr std::size_t Spare = 4 << 20;
    EXPECT_TRUE(testing_support::HoldsWithLittleMemory(
        [&] { return data.SetHiddenInParent(folder.text("parent/a"), false); }, Spare));
    EXPECT_TRUE(folder.get("parent/.hidden") == list + list);
    EXPECT_TRUE(testing_support::HoldsWithLittleMemory(
        [&] { return data.SetHiddenInParent(folder.text("parent/a"), true); }, Spare));
    EXPECT_TRUE(folder.get("parent/.hidden") == list + list + "a\n");
}

// A list that is a link, or another user's file, or a file with other names too,
// is never read into a list of ours: its content, and its permission bits, are
// not ours to hand on. It is left alone, which is no failure.
TEST(SetHiddenInParent, AListThatIsNotOursIsLeftAlone)
{
    ScratchFolder folder;
    const auto parent = folder.root() / "parent";
    folder.makeFolder("parent/a");
    folder.put("root only", "secret\n");
    ASSERT_EQ(::chmod((folder.root() / "root only").c_str(), 0640), 0);
    std::vector<std::string> lists = {"link", "dangling link", "second name"};
    if (::geteuid() == 0)
        lists.push_back("other user's");
    for (const std::string& list : lists) {
        SCOPED_TRACE(list);
        std::filesystem::remove(parent / ".hidden");
        if (list == "link")
            std::filesystem::create_symlink(folder.root() / "root only", parent / ".hidden");
        else if (list == "dangling link")
            std::filesystem::create_symlink(folder.root() / "nothing", parent / ".hidden");
        else if (list == "second name")
            std::filesystem::create_hard_link(folder.root() / "root only", parent / ".hidden");
        else {
            folder.put("parent/.hidden", "theirs\n");
            ASSERT_EQ(::chown((parent / ".hidden").c_str(), 65534, 65534), 0);
        }
        const auto before = folder.snapshot();
        SystemDataServices data;
        for (bool hidden : {true, false})
            EXPECT_TRUE(data.SetHiddenInParent(folder.text("parent/a"), hidden));
        EXPECT_EQ(folder.snapshot(), before);
        EXPECT_EQ(std::filesystem::is_symlink(parent / ".hidden"), list.ends_with("link"));
        EXPECT_EQ(folder.get("root only"), "secret\n");
    }
}

// A path typed with separators after the name names the same folder.
TEST(SetHiddenInParent, SeparatorsAfterTheNameNameTheSameFolder)
{
    ScratchFolder folder;
    folder.makeFolder("parent/a");
    SystemDataServices data;
    EXPECT_TRUE(data.SetHiddenInParent(folder.text("parent/a//"), true));
    EXPECT_EQ(folder.get("parent/.hidden"), "a\n");
    EXPECT_TRUE(data.SetHiddenInParent(folder.text("parent/a\\"), false));
    EXPECT_EQ(folder.get("parent/.hidden"), "");
}

TEST(SetHiddenInParent, FailsWhenTheListCannotBeWritten)
{
    ScratchFolder folder;
    folder.makeFolder("parent/.hidden");
    folder.makeFolder("parent/a");
    const auto before = folder.snapshot();
    SystemDataServices data;
    EXPECT_FALSE(data.SetHiddenInParent(folder.text("parent/a"), true));
    EXPECT_EQ(folder.snapshot(), before);
}

// A line of the list cannot hold a line break: listing such a name would hide
// other names instead.
TEST(SetHiddenInParent, RefusesANameWithALineBreakAndChangesNothing)
{
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "adding" : "removing");
        ScratchFolder folder;
        folder.makeFolder("parent/a\nb");
        folder.makeFolder("parent/a");
        folder.put("parent/.hidden", "x\n");
        const auto before = folder.snapshot();
        SystemDataServices data;
        EXPECT_FALSE(data.SetHiddenInParent(folder.text("parent/a\nb"), hidden));
        EXPECT_EQ(folder.snapshot(), before);
    }
}

} // namespace
} // namespace yc
