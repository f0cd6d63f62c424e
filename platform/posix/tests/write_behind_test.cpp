/*
 * Drives WriteBehind with made-up write sizes, and AtomicFile with real data from two threads. The
 * first test puts no bytes into its descriptors: the sizes told to Written alone decide when a
 * sync starts. The second reserves both ranges before a thread starts, joins the writers, commits,
 * then compares the file read back with the formula that filled it.
 */
#include "platform/posix/atomic_file.h"
#include "platform/posix/write_behind.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace yc {
namespace {

using testing_support::ScratchFolder;

constexpr std::uint64_t MiB = 1024 * 1024;
// Must equal the threshold in WriteBehind::Written: were that one higher, the pipe cases would
// start no sync and Wait would return true.
constexpr std::uint64_t EnoughToSync = 128 * MiB;

// A sync that fails (a pipe cannot be synced) must reach Wait, and only once
// enough has been written for a sync to start at all.
TEST(WriteBehind, ReportsAFailedSyncOnlyOnceOneHasRun)
{
    ScratchFolder folder;
    const std::string path = (folder.root() / "file").string();
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    int pipe[2];
    ASSERT_GE(file, 0);
    ASSERT_EQ(::pipe(pipe), 0);
    struct Case {
        const char* name;
        int fd;
        std::vector<std::uint64_t> writes;
        bool sound;
    };
    // One byte below 128 MiB starts no fdatasync, so even the pipe counts as sound; the single
    // byte after it brings the sum to exactly the threshold, which is enough.
    const Case cases[] = {
        {"file, one sync", file, {EnoughToSync}, true},
        {"file, several syncs", file, {EnoughToSync, 1, EnoughToSync, EnoughToSync}, true},
        {"pipe, too little to sync", pipe[1], {EnoughToSync - 1}, true},
        {"pipe, a sync", pipe[1], {EnoughToSync - 1, 1}, false},
        {"pipe, a failure then more", pipe[1], {EnoughToSync, 5, EnoughToSync}, false},
    };
    for (const Case& c : cases) {
        WriteBehind sync(c.fd);
        std::uint64_t offset = 0;
        for (std::uint64_t bytes : c.writes) {
            sync.Written(offset, bytes);
            offset += bytes;
        }
        EXPECT_EQ(sync.Wait(), c.sound) << c.name;
        // The first Wait has emptied the future, so this answer rests on the remembered failure
        // alone.
        EXPECT_EQ(sync.Wait(), c.sound) << c.name << ", asked again";
    }
    ::close(file);
    ::close(pipe[0]);
    ::close(pipe[1]);
}

// Two threads fill their own halves of a file large enough for syncs to run
// beside the writing; the committed file holds every byte where it belongs.
TEST(WriteBehind, AFileWrittenWhileItIsSyncedLandsWhole)
{
    ScratchFolder folder;
    // 67 MiB and 5 bytes: each writer ends on a 5-byte piece, and both together pass the 128 MiB
    // threshold.
    const std::uint64_t half = EnoughToSync / 2 + 3 * MiB + 5;
    AtomicFile file((folder.root() / "out").string());
    const std::uint64_t starts[2] = {file.Reserve(half), file.Reserve(half)};
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&, w] {
            std::vector<std::uint8_t> piece(MiB);
            for (std::uint64_t at = 0; at < half; at += piece.size()) {
                const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(MiB, half - at));
                // Seven times the position, cut to a byte, repeats every 256 bytes; adding the
                // number of the MiB piece lets swapped pieces of a half show up.
                for (std::size_t i = 0; i < length; ++i)
                    piece[i] = static_cast<std::uint8_t>((starts[w] + at + i) * 7 + ((at + i) >> 20));
                ASSERT_TRUE(file.WriteAt(starts[w] + at, std::span(piece).first(length)));
            }
        });
    for (std::thread& writer : writers)
        writer.join();
    ASSERT_TRUE(file.Commit());
    const std::string content = folder.get("out");
    ASSERT_EQ(content.size(), 2 * half);
    std::uint64_t wrong = 0;
    for (std::uint64_t w = 0; w < 2; ++w)
        for (std::uint64_t at = 0; at < half; ++at)
            wrong += static_cast<std::uint8_t>(content[starts[w] + at]) !=
                     static_cast<std::uint8_t>((starts[w] + at) * 7 + (at >> 20));
    EXPECT_EQ(wrong, 0u);
}

} // namespace
} // namespace yc
