/*
 * Runs SetHiddenInParent on real folders below a scratch folder, where a parent may start with a
 * ".hidden" list, and compares the list's exact bytes afterwards. Calls that must fail are checked
 * by comparing snapshots from before and after, so a partly changed list or a leftover temporary
 * file shows up too.
 */
#include "platform/posix/posix_data_services.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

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
    // Characters outside ASCII, a dot and braces in one name: the list must hold it byte for byte
    // as UTF-8, with nothing escaped.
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
        PosixDataServices data;
        // Success is also expected where nothing has to change: the name is already listed, or
        // there is no list to remove it from.
        EXPECT_TRUE(data.SetHiddenInParent(folder.text("parent/" + c.entry), c.hidden));
        const bool listExists = std::filesystem::exists(folder.root() / "parent/.hidden");
        EXPECT_EQ(listExists, c.after.has_value());
        if (c.after && listExists) {
            EXPECT_EQ(folder.get("parent/.hidden"), *c.after);
        }
        // The snapshot counts the parent, the entry and, if there is one, the list: 3 with it, 2
        // without.
        EXPECT_EQ(folder.snapshot().size(), listExists ? 3u : 2u) << "a temporary file was left";
    }
}

// A path typed with separators after the name names the same folder.
TEST(SetHiddenInParent, SeparatorsAfterTheNameNameTheSameFolder)
{
    ScratchFolder folder;
    folder.makeFolder("parent/a");
    PosixDataServices data;
    EXPECT_TRUE(data.SetHiddenInParent(folder.text("parent/a//"), true));
    EXPECT_EQ(folder.get("parent/.hidden"), "a\n");
    // A backslash counts as a separator as well. Taking out the only line leaves an empty list;
    // the file itself stays.
    EXPECT_TRUE(data.SetHiddenInParent(folder.text("parent/a\\"), false));
    EXPECT_EQ(folder.get("parent/.hidden"), "");
}

TEST(SetHiddenInParent, FailsWhenTheListCannotBeWritten)
{
    ScratchFolder folder;
    // A folder in the list's place cannot be written as a file even by root, whom permission bits
    // would not stop.
    folder.makeFolder("parent/.hidden");
    folder.makeFolder("parent/a");
    const auto before = folder.snapshot();
    PosixDataServices data;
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
        // This is the neighbour at risk: "a\nb" written as it is would make the lines "a" and "b",
        // and the first would hide this folder.
        folder.makeFolder("parent/a");
        folder.put("parent/.hidden", "x\n");
        const auto before = folder.snapshot();
        PosixDataServices data;
        EXPECT_FALSE(data.SetHiddenInParent(folder.text("parent/a\nb"), hidden));
        EXPECT_EQ(folder.snapshot(), before);
    }
}

} // namespace
} // namespace yc
