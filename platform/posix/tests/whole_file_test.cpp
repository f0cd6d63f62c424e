#include "platform/system_data_services.h"
#include "platform/posix/whole_file.h"
#include "child_process.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include <functional>
#include <optional>
#include <vector>

namespace yc {
namespace {

using testing_support::FileSizeLimit;
using testing_support::ScratchFolder;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(ReadWholeFile, TellsAnEmptyFileFromOneThatCannotBeRead)
{
    ScratchFolder folder;
    folder.put("empty", "");
    folder.put("binary", std::string("a\0b\xff", 4));
    folder.makeFolder("folder");
    ASSERT_EQ(::mkfifo((folder.root() / "fifo").c_str(), 0600), 0);
    SystemDataServices data;

    std::optional<Bytes> empty = data.ReadWholeFile(folder.text("empty"), AnySize);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(data.ReadWholeFile(folder.text("binary"), AnySize), bytesOf(std::string("a\0b\xff", 4)));
    EXPECT_EQ(data.ReadWholeFile(folder.text("missing"), AnySize), std::nullopt);
    EXPECT_EQ(data.ReadWholeFile(folder.text("folder"), AnySize), std::nullopt);
    // No file behind it: opening it must not wait for a writer.
    EXPECT_EQ(data.ReadWholeFile(folder.text("fifo"), AnySize), std::nullopt);
}

// proc, sysfs and some FUSE files report a size of 0 yet hold data.
TEST(ReadWholeFile, ReadsToTheEndWhateverSizeIsReported)
{
    SystemDataServices data;
    // A line, and (where the kernel lets it be read) megabytes that outgrow the
    // first buffer many times over.
    for (const char* path : {"/proc/version", "/proc/kallsyms"}) {
        std::ifstream file(path, std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (content.empty() && std::string(path) == "/proc/kallsyms")
            continue;
        ASSERT_FALSE(content.empty()) << path;
        EXPECT_EQ(data.ReadWholeFile(Text::fromUtf8(path), AnySize), bytesOf(content)) << path;
    }
}

// A large file is read by two threads, each half at its place, and a file with
// no regular file behind its name is told from one that cannot be read.
TEST(ReadWholeFile, ALargeFileComesBackWholeAndFailuresSayWhy)
{
    ScratchFolder folder;
    std::string large((64 << 20) + 3, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 + (i >> 20));
    folder.put("large", large);
    Bytes content;
    ASSERT_EQ(readWholeFileInto((folder.root() / "large").string(), content, AnySize), WholeFileRead::Read);
    EXPECT_TRUE(content == bytesOf(large));

    folder.makeFolder("folder");
    folder.put("huge", "");
    ASSERT_EQ(::truncate((folder.root() / "huge").c_str(), 1LL << 40), 0);  // sparse
    for (const auto& [name, expected] : {std::pair{"missing", WholeFileRead::Missing},
                                         std::pair{"folder", WholeFileRead::Missing},
                                         std::pair{"huge", WholeFileRead::Unreadable}}) {
        Bytes none;
        EXPECT_EQ(readWholeFileInto((folder.root() / name).string(), none, AnySize), expected) << name;
    }
}

// A file that holds more than it reports, as proc files do, or grows while it
// is read, is held only up to the bound it is read with.
TEST(ReadWholeFile, HoldsNoMoreThanItsBound)
{
    const std::string smaps = "/proc/self/smaps";  // reports 0, holds many KiB
    Bytes content;
    ASSERT_EQ(readWholeFileInto(smaps, content, AnySize), WholeFileRead::Read);
    ASSERT_GT(content.size(), 4096u);
    for (const std::uint64_t atMost : {std::uint64_t{0}, std::uint64_t{4096}}) {
        Bytes bounded;
        EXPECT_EQ(readWholeFileInto(smaps, bounded, atMost), WholeFileRead::Unreadable) << atMost;
        EXPECT_LT(bounded.capacity(), atMost + 128 * 1024) << atMost;  // a probe's room at most
    }
    ScratchFolder folder;
    folder.put("ten", "0123456789");
    Bytes ten;
    EXPECT_EQ(readWholeFileInto((folder.root() / "ten").string(), ten, 10), WholeFileRead::Read);
    Bytes nine;
    EXPECT_EQ(readWholeFileInto((folder.root() / "ten").string(), nine, 9), WholeFileRead::Unreadable);
}

// A size no buffer can take is a file that cannot be read, not an abort.
TEST(ReadWholeFile, AFileLargerThanMemoryCannotBeRead)
{
    ScratchFolder folder;
    folder.put("huge", "");
    ASSERT_EQ(::truncate((folder.root() / "huge").c_str(), 1LL << 40), 0);  // sparse
    SystemDataServices data;
    EXPECT_EQ(data.ReadWholeFile(folder.text("huge"), AnySize), std::nullopt);
}

TEST(WriteWholeFile, CreatesOrReplacesWithExactlyTheBytes)
{
    ScratchFolder folder;
    SystemDataServices data;
    const std::string first(100000, '\x5c');
    const std::string second("\0short", 6);

    ASSERT_TRUE(data.WriteWholeFile(folder.text("文件.bin"), bytesOf(first), {}));
    EXPECT_EQ(folder.get("文件.bin"), first);
    ASSERT_TRUE(data.WriteWholeFile(folder.text("文件.bin"), bytesOf(second), {}));
    EXPECT_EQ(folder.get("文件.bin"), second);
    EXPECT_EQ(folder.snapshot().size(), 1u) << "a temporary file was left";
}

TEST(WriteWholeFile, ReplacedFileKeepsItsPermissionBits)
{
    ScratchFolder folder;
    folder.put("out.bin", "old");
    ASSERT_EQ(::chmod((folder.root() / "out.bin").c_str(), 0640), 0);
    SystemDataServices data;
    ASSERT_TRUE(data.WriteWholeFile(folder.text("out.bin"), bytesOf("new"), {}));
    struct stat info {};
    ASSERT_EQ(::stat((folder.root() / "out.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

struct FailureCase {
    const char* name;
    std::function<void(const ScratchFolder&)> arrange;
    std::string target;
    std::size_t sizeLimit;  // what the process may write at most into one file
};

TEST(WriteWholeFile, FailureLeavesEverythingAsItWas)
{
    const rlim_t unlimited = RLIM_INFINITY;
    const std::vector<FailureCase> cases = {
        {"a file where the folder should be", [](const ScratchFolder& f) { f.put("plain", "x"); }, "plain/out.bin",
         unlimited},
        {"a missing folder", [](const ScratchFolder&) {}, "nowhere/out.bin", unlimited},
        {"the target is a folder",
         [](const ScratchFolder& f) {
             f.makeFolder("out.bin");
             f.put("out.bin/inside", "kept");
         },
         "out.bin", unlimited},
        {"the disk refuses the size", [](const ScratchFolder& f) { f.put("out.bin", "old"); }, "out.bin", 3},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        c.arrange(folder);
        const auto before = folder.snapshot();
        SystemDataServices data;
        {
            FileSizeLimit limit(c.sizeLimit);
            EXPECT_FALSE(data.WriteWholeFile(folder.text(c.target), bytesOf(std::string(4096, 'n')), {}));
        }
        EXPECT_EQ(folder.snapshot(), before);
    }
}

} // namespace
} // namespace yc
