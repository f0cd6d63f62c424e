/*
 * Checks the file system calls of SystemDataServices against real folders: renaming, attributes
 * and existence, whether one path lies within another, making folders, and telling a writable
 * folder. The tests build a small tree in a ScratchFolder, make the call with Text paths, then
 * look at the disk through std::filesystem, the folder's own reads or a snapshot. The rename tests
 * run once per Volume, and the NTFS volume behind them is shared by the whole suite. Where that
 * volume cannot be had, they are skipped rather than failed.
 */
#include "platform/system_data_services.h"
#include "fuse_volume.h"
#include "child_process.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace yc {
namespace {

using testing_support::FuseVolume;
using testing_support::ScratchFolder;

// The same path with every "/" written as "\", as a path typed the Windows way.
Text withBackslashes(const Text& path)
{
    std::string bytes = path.bytes();
    // Replacing byte by byte is sound in GB18030: "/" (0x2F) does not occur inside a multi-byte
    // character, so no character is split.
    std::replace(bytes.begin(), bytes.end(), '/', '\\');
    return Text::fromBytesOf(bytes);
}

// Where the folders lie: the local file system, and a Windows disk as Debian
// mounts one, where a rename takes no flags.
enum class Volume { Local, Ntfs };

class RenamePathOn : public ::testing::TestWithParam<Volume> {
protected:
    void SetUp() override
    {
        // The local case returns before the volume is touched, so it runs on machines that cannot
        // mount one.
        if (GetParam() == Volume::Local) {
            parent_ = ::testing::TempDir();
            return;
        }
        // Made by the first NTFS test and kept for the later ones. An unavailable volume is kept
        // too, so they skip without trying again.
        if (!ntfs_)
            ntfs_ = std::make_unique<FuseVolume>(FuseVolume::Kind::Ntfs);
        // A skip in SetUp also keeps the test body from running, so no test sees an empty parent_.
        if (!ntfs_->Unavailable().empty())
            GTEST_SKIP() << ntfs_->Unavailable();
        parent_ = ntfs_->Root();
    }
    // Runs after the suite's last test, so the volume goes then and not during static destruction
    // at exit.
    static void TearDownTestSuite() { ntfs_.reset(); }

    std::string parent_;  // where the scratch folders go
    static std::unique_ptr<FuseVolume> ntfs_;
};

std::unique_ptr<FuseVolume> RenamePathOn::ntfs_;

TEST_P(RenamePathOn, MovesAFolderWithItsContent)
{
    ScratchFolder folder(parent_);
    folder.makeFolder("资料");
    folder.put("资料/a.txt", "content");
    SystemDataServices data;
    // The source is spelled with "/" and the target with "\". Reading the file back below, through
    // a "/" path, shows that the backslashes were taken as separators and not as part of a name.
    ASSERT_TRUE(data.RenamePath(folder.text("资料"), withBackslashes(folder.text("资料.{20D04FE0-3AEA-1069-A2D8-08002B30309D}"))));
    EXPECT_EQ(folder.get("资料.{20D04FE0-3AEA-1069-A2D8-08002B30309D}/a.txt"), "content");
    EXPECT_FALSE(std::filesystem::exists(folder.root() / "资料"));
}

TEST_P(RenamePathOn, MovesAFile)
{
    ScratchFolder folder(parent_);
    folder.put("a.txt", "content");
    SystemDataServices data;
    ASSERT_TRUE(data.RenamePath(folder.text("a.txt"), folder.text("b.txt")));
    // Comparing the whole snapshot covers three things at once: the content arrived, the old name
    // is gone, and nothing else was left.
    EXPECT_EQ(folder.snapshot(), (std::map<std::string, std::string>{{"b.txt", "content"}}));
}

// A rename that must fail: `arrange` builds the tree, and `from` and `to` are relative to the
// scratch root.
struct RefusedRename {
    const char* name;
    std::function<void(const ScratchFolder&)> arrange;
    std::string from;
    std::string to;
};

TEST_P(RenamePathOn, NeverReplacesAndMovesNothingWhenRefused)
{
    const std::vector<RefusedRename> cases = {
        {"folder onto an existing folder",
         [](const ScratchFolder& f) {
             f.makeFolder("a");
             f.put("a/x", "1");
             // Left empty, "b" is a folder that a plain rename(2) would replace without an error.
             f.makeFolder("b");
         },
         "a", "b"},
        {"file onto an existing folder",
         [](const ScratchFolder& f) {
             f.put("a", "1");
             f.makeFolder("b");
         },
         "a", "b"},
        {"file onto an existing file",
         [](const ScratchFolder& f) {
             f.put("a", "1");
             // A plain rename(2) would replace this file as well. The differing contents let the
             // snapshot tell which of the two is left.
             f.put("b", "2");
         },
         "a", "b"},
        {"missing source", [](const ScratchFolder& f) { f.put("b", "2"); }, "a", "c"},
        {"folder into itself", [](const ScratchFolder& f) { f.makeFolder("a"); }, "a", "a/b"},
    };
    for (const RefusedRename& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case, since the cases reuse the names "a" and "b".
        ScratchFolder folder(parent_);
        c.arrange(folder);
        const auto before = folder.snapshot();
        SystemDataServices data;
        EXPECT_FALSE(data.RenamePath(folder.text(c.from), folder.text(c.to)));
        EXPECT_EQ(folder.snapshot(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, RenamePathOn, ::testing::Values(Volume::Local, Volume::Ntfs),
                         [](const ::testing::TestParamInfo<Volume>& info) {
                             // Becomes the end of the test's name, where googletest takes letters,
                             // digits and underscores.
                             return info.param == Volume::Local ? "Local" : "NtfsThroughFuse";
                         });

// `arrange` makes the entry "p", or leaves it missing; the other fields are the answers expected
// for it.
struct AttributeCase {
    const char* name;
    std::function<void(const ScratchFolder&)> arrange;
    std::uint32_t attributes;
    bool fileExists;
    bool folderExists;
};

TEST(GetAttributesAndExistence, FollowTheOwnersWriteBitAndTheKindOfPath)
{
    // The cases hold this lambda by reference, so it must be declared before them. A failed ASSERT
    // leaves just the lambda; the test goes on.
    auto chmodTo = [](const ScratchFolder& f, mode_t mode) { ASSERT_EQ(::chmod((f.root() / "p").c_str(), mode), 0); };
    const std::vector<AttributeCase> cases = {
        {"missing path", [](const ScratchFolder&) {}, MissingPathAttributes, false, false},
        {"writable file", [](const ScratchFolder& f) { f.put("p", "x"); }, 0, true, false},
        {"read-only file",
         [&](const ScratchFolder& f) {
             f.put("p", "x");
             // Root may write the file even at 0444, so the expected answer has to come from the
             // mode bits and not from an access check.
             chmodTo(f, 0444);
         },
         ReadOnlyAttribute, true, false},
        {"writable folder", [](const ScratchFolder& f) { f.makeFolder("p"); }, 0, false, true},
        {"read-only folder",
         [&](const ScratchFolder& f) {
             f.makeFolder("p");
             chmodTo(f, 0555);
         },
         ReadOnlyAttribute, false, true},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        c.arrange(folder);
        SystemDataServices data;
        for (const Text& path : {folder.text("p"), withBackslashes(folder.text("p"))}) {
            EXPECT_EQ(data.GetAttributes(path), c.attributes);
            EXPECT_EQ(data.FileExists(path), c.fileExists);
            EXPECT_EQ(data.FolderExists(path), c.folderExists);
        }
    }
}

// What renaming the folder would take along or break: its own name as it stands
// (a link moves alone), every step of the path as the system resolves it, the
// links on the way included.
TEST(PathWithin, WhatARenameOfTheFolderWouldTakeAlongOrBreak)
{
    ScratchFolder folder;
    folder.makeFolder("program/sub");
    folder.put("program/ovlas.DAT", "x");
    // Shares its first letters with "program", so a bare comparison of text would wrongly put
    // "programs" within "program".
    folder.makeFolder("programs");
    std::filesystem::create_directory_symlink(folder.root() / "program", folder.root() / "link");
    std::filesystem::create_directory_symlink(folder.root(), folder.root() / "up");
    // A home whose data folder is a link into the user's dotfiles.
    folder.makeFolder("dots/share/yanchuan");
    folder.makeFolder("home/.local");
    // A relative target counts from the folder that holds the link: from home/.local, two steps up
    // is the root, then dots/share. A path through it therefore depends on home, home/.local and
    // dots alike.
    std::filesystem::create_directory_symlink("../../dots/share", folder.root() / "home/.local/share");
    folder.makeFolder("elsewhere");
    folder.put("elsewhere/real.DAT", "x");
    // A link to a file as the last step: the path lies both where the link stands and where it
    // leads.
    std::filesystem::create_symlink(folder.root() / "elsewhere/real.DAT", folder.root() / "program/sub/linked.DAT");
    // Points at itself, so it cannot be resolved; the case below expects "within", the cautious
    // answer.
    std::filesystem::create_symlink("loop", folder.root() / "loop");
    struct Case {
        const char* path;
        const char* folder;
        bool within;
    };
    const Case cases[] = {
        {"program/ovlas.DAT", "program", true},
        {"program/ovlas.DAT", "program/", true},
        {"program/ovlas.DAT", "", true},
        {"program/sub/not-yet.DAT", "program", true},
        {"program", "program", true},
        {"program/ovlas.DAT", "up/program", true},
        {"program/ovlas.DAT", "programs/../program", true},
        {"link/ovlas.DAT", "program", true},
        {"program/ovlas.DAT", "programs", false},
        {"program/ovlas.DAT", "program/sub", false},
        {"program/ovlas.DAT", "link", false},
        {"programs", "program", false},
        {"link/ovlas.DAT", "link", true},
        {"home/.local/share/yanchuan/ovlas.DAT", "home/.local", true},
        {"home/.local/share/yanchuan/ovlas.DAT", "home", true},
        {"home/.local/share/yanchuan/ovlas.DAT", "dots", true},
        {"home/.local/share/yanchuan/ovlas.DAT", "programs", false},
        {"program/sub/linked.DAT", "program/sub", true},
        {"program/sub/linked.DAT", "elsewhere", true},
        {"program/sub/linked.DAT", "programs", false},
        {"loop/ovlas.DAT", "programs", true},  // cannot be told
    };
    SystemDataServices data;
    for (const Case& c : cases)
        EXPECT_EQ(data.PathWithin(folder.text(c.path), folder.text(c.folder)), c.within)
            << c.path << " in " << c.folder;
}

// A portable copy on a stick formatted for Windows: typed in another case, the
// program's own folder is still the program's own folder.
TEST(PathWithin, ASpellingInAnotherCaseOnAVolumeThatIgnoresCase)
{
    FuseVolume volume(FuseVolume::Kind::NtfsIgnoringCase);
    if (!volume.Unavailable().empty())
        GTEST_SKIP() << volume.Unavailable();
    // Declared after the volume, so it is removed first, while the volume is still there.
    ScratchFolder folder(volume.Root());
    folder.makeFolder("Program/Sub");
    folder.put("Program/ovlas.DAT", "x");
    SystemDataServices data;
    EXPECT_TRUE(data.PathWithin(folder.text("Program/ovlas.DAT"), folder.text("PROGRAM")));
    EXPECT_TRUE(data.PathWithin(folder.text("Program/Sub/x.DAT"), folder.text("program/sub")));
    // Ignoring case must not blur the levels: the file lies beside Sub, not in it.
    EXPECT_FALSE(data.PathWithin(folder.text("Program/ovlas.DAT"), folder.text("PROGRAM/SUB")));
}

TEST(MakeFolders, MakesMissingParentsAndFailsWhereAFileStands)
{
    ScratchFolder folder;
    folder.put("file", "x");
    SystemDataServices data;
    EXPECT_TRUE(data.MakeFolders(folder.text("文档/砚川加密/已加密文件")));
    EXPECT_TRUE(std::filesystem::is_directory(folder.root() / "文档/砚川加密/已加密文件"));
    // A folder that exists already counts as success.
    EXPECT_TRUE(data.MakeFolders(folder.text("文档")));
    EXPECT_FALSE(data.MakeFolders(folder.text("file/below")));
    // A file in the last place fails just as one in a parent's place does.
    EXPECT_FALSE(data.MakeFolders(folder.text("file")));
    EXPECT_EQ(folder.get("file"), "x");
}

TEST(FolderWritable, OnlyForAFolderThisProcessMayWriteIn)
{
    ScratchFolder folder;
    folder.put("file", "x");
    folder.makeFolder("sub");
    SystemDataServices data;
    EXPECT_TRUE(data.FolderWritable(folder.text("sub")));
    EXPECT_FALSE(data.FolderWritable(folder.text("file")));
    EXPECT_FALSE(data.FolderWritable(folder.text("missing")));
    // A folder others may only read and enter says no to them. Root writes
    // anywhere, so as root the check runs in a child as another user, beside a
    // folder that user owns.
    ASSERT_EQ(::chmod(folder.root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((folder.root() / "sub").c_str(), 0555), 0);
    // The check is negated inside the child, so a child that could not change its user also fails
    // the test instead of passing for a refusal.
    EXPECT_TRUE(testing_support::HoldsForAnotherUser([&] { return !data.FolderWritable(folder.text("sub")); }));
    // Giving a folder to another user takes root. This counterpart shows that the refusal above
    // comes from the permission bits, not from merely being another user.
    if (::geteuid() == 0) {
        constexpr uid_t Other = 65534;
        folder.makeFolder("theirs");
        ASSERT_EQ(::chown((folder.root() / "theirs").c_str(), Other, Other), 0);
        EXPECT_TRUE(testing_support::HoldsForAnotherUser([&] { return data.FolderWritable(folder.text("theirs")); }));
    }
}

} // namespace
} // namespace yc
