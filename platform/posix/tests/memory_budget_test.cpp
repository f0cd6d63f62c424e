/*
 * Checks AvailableMemory on made-up "proc" and "sys/fs/cgroup" trees below a scratch folder that
 * is passed as the root, so the figures of the machine running the tests play no part. The
 * expected result is the smallest of the kernel's MemAvailable and the room left in the process's
 * control group and the groups above it. Room is the limit less the usage, with inactive file
 * cache counted as free.
 */
#include "platform/posix/memory_budget.h"

#include "platform/posix/tests/scratch_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace yc {
namespace {

using testing_support::ScratchFolder;

constexpr std::uint64_t MiB = 1024 * 1024;
// MemTotal is far larger and comes first, so taking the wrong line would show in the result.
const std::string Meminfo = "MemTotal:       24000000 kB\nMemAvailable:    2097152 kB\nBuffers: 1 kB\n";  // 2 GiB

struct Case {
    const char* name;
    // A file not listed here does not exist in the tree, so cases also cover absent limits and
    // absent statistics.
    std::map<std::string, std::string> files;  // below the root
    std::uint64_t available;
    // Makes a failure show the case's name in place of the raw bytes of the struct.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class AvailableMemoryTest : public ::testing::TestWithParam<Case> {};

TEST_P(AvailableMemoryTest, IsTheTightestRoomLeft)
{
    ScratchFolder root;
    for (const auto& [path, content] : GetParam().files) {
        root.makeFolder(std::filesystem::path(path).parent_path().string());
        root.put(path, content);
    }
    EXPECT_EQ(AvailableMemory(root.root()), GetParam().available);
}

// In "TighterGroupAbove" the process's own group has no limit, but its parent leaves 512 - 128 =
// 384 MiB, less than the 2048 MiB of the kernel. In "InactiveCacheGivesWay" the usage equals the
// limit, and the 604 MiB of inactive cache are what is left; active cache counts as used. The
// legacy case takes "total_inactive_file", not the 1 byte of "inactive_file". Usage of 4096 over a
// limit of 1000 must give 0, as an unsigned difference would wrap to a huge budget. Without the
// kernel's figure the result is 0 too.
const Case Cases[] = {
    {"NoControlGroup", {{"proc/meminfo", Meminfo}}, 2048 * MiB},
    {"UnifiedGroupLimit",
     {{"proc/meminfo", Meminfo},
      {"proc/self/cgroup", "0::/user.slice/app.scope\n"},
      {"sys/fs/cgroup/user.slice/app.scope/memory.max", "1073741824\n"},
      {"sys/fs/cgroup/user.slice/app.scope/memory.current", "268435456\n"}},
     768 * MiB},
    {"TighterGroupAbove",
     {{"proc/meminfo", Meminfo},
      {"proc/self/cgroup", "0::/user.slice/app.scope\n"},
      {"sys/fs/cgroup/user.slice/memory.max", "536870912\n"},
      {"sys/fs/cgroup/user.slice/memory.current", "134217728\n"},
      {"sys/fs/cgroup/user.slice/app.scope/memory.max", "max\n"},
      {"sys/fs/cgroup/user.slice/app.scope/memory.current", "104857600\n"}},
     384 * MiB},
    // A container's own group is the root of what it sees.
    {"LimitAtTheRootSeen",
     {{"proc/meminfo", Meminfo},
      {"proc/self/cgroup", "0::/\n"},
      {"sys/fs/cgroup/memory.max", "805306368\n"},
      {"sys/fs/cgroup/memory.current", "268435456\n"}},
     512 * MiB},
    {"NoLimitAnywhere",
     {{"proc/meminfo", Meminfo},
      {"proc/self/cgroup", "0::/a\n"},
      {"sys/fs/cgroup/a/memory.max", "max\n"},
      {"sys/fs/cgroup/a/memory.current", "1024\n"}},
     2048 * MiB},
    {"LegacyMemoryController",
     {{"proc/meminfo", Meminfo},
      {"proc/self/cgroup", "5:devices:/x\n4:cpu,memory:/box\n1:name=systemd:/box\n0::/\n"},
      {"sys/fs/cgroup/memory/box/memory.limit_in_bytes", "419430400\n"},
      {"sys/fs/cgroup/memory/box/memory.usage_in_bytes", "104857600\n"}},
     300 * MiB},
    // A group's page cache fills its limit; the part not in use gives way.
    {"InactiveCacheGivesWay",
     {{"proc/meminfo", Meminfo},
      {"proc/self/cgroup", "0::/a\n"},
      {"sys/fs/cgroup/a/memory.max", "1073741824\n"},
      {"sys/fs/cgroup/a/memory.current", "1073741824\n"},
      {"sys/fs/cgroup/a/memory.stat", "anon 104857600\nfile 968884224\nactive_file 335544320\n"
                                      "inactive_file 633339904\n"}},
     604 * MiB},
    {"LegacyInactiveCacheGivesWay",
     {{"proc/meminfo", Meminfo},
      {"proc/self/cgroup", "4:memory:/box\n"},
      {"sys/fs/cgroup/memory/box/memory.limit_in_bytes", "419430400\n"},
      {"sys/fs/cgroup/memory/box/memory.usage_in_bytes", "419430400\n"},
      {"sys/fs/cgroup/memory/box/memory.stat", "inactive_file 1\ntotal_inactive_file 209715200\n"}},
     200 * MiB},
    {"UsageOverTheLimit",
     {{"proc/meminfo", Meminfo},
      {"proc/self/cgroup", "0::/a\n"},
      {"sys/fs/cgroup/a/memory.max", "1000\n"},
      {"sys/fs/cgroup/a/memory.current", "4096\n"}},
     0},
    {"KernelFigureMissing", {{"proc/self/cgroup", "0::/\n"}}, 0},
};

// The case names become part of the test names, so they must be unique and may hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Memory, AvailableMemoryTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace yc
