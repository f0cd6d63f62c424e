#include "platform/posix/piece_files.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace yc {
namespace {

using testing_support::ScratchFolder;

// File times step with the kernel's coarse clock on many kernels: a change in
// the same tick as the open would leave every time as it was. The test waits
// for the next tick, as any real change a moment later would find it.
void WaitForTheNextClockTick()
{
    timespec start{}, now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &start);
    do
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    while (now.tv_sec == start.tv_sec && now.tv_nsec == start.tv_nsec);
}

// A change made while the source is worked must be seen, even when its writer
// puts the modification time back; reading it or leaving it alone is no change.
TEST(PieceSource, SeesEveryChangeSinceItWasOpened)
{
    const struct {
        const char* name;
        std::function<void(const std::string& path)> act;
        bool changed;
    } cases[] = {
        {"untouched", [](const std::string&) {}, false},
        {"read", [](const std::string& path) {
             char byte = 0;
             const int fd = ::open(path.c_str(), O_RDONLY);
             ASSERT_EQ(::pread(fd, &byte, 1, 0), 1);
             ::close(fd);
         }, false},
        {"byte written, times put back", [](const std::string& path) {
             struct stat before {};
             ASSERT_EQ(::stat(path.c_str(), &before), 0);
             const int fd = ::open(path.c_str(), O_WRONLY);
             ASSERT_EQ(::pwrite(fd, "X", 1, 3), 1);
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::futimens(fd, times), 0);
             ::close(fd);
         }, true},
        {"cut short", [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 4), 0); }, true},
        {"replaced", [](const std::string& path) {
             const std::string other = path + ".new";
             const int fd = ::open(other.c_str(), O_WRONLY | O_CREAT, 0600);
             ASSERT_EQ(::write(fd, "0123456789abcdef", 16), 16);
             ::close(fd);
             ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
         }, true},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        folder.put("source", "0123456789abcdef");
        const std::string path = (folder.root() / "source").string();
        std::unique_ptr<PieceSource> source = OpenPieceSource(path);
        ASSERT_TRUE(source);
        WaitForTheNextClockTick();
        c.act(path);
        EXPECT_EQ(source->ChangedSinceOpen(), c.changed) << c.name;
    }
}

} // namespace
} // namespace yc
