#include "platform/posix/memory_budget.h"

#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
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
    std::map<std::string, std::string> files;  // below the root
    std::optional<std::uint64_t> available;
    // Makes a failure show the case's name in place of the raw bytes of the struct.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// The system's files below a scratch root.
void Lay(const ScratchFolder& root, const std::map<std::string, std::string>& files)
{
    for (const auto& [path, content] : files) {
        root.makeFolder(std::filesystem::path(path).parent_path().string());
        root.put(path, content);
    }
}

class AvailableMemoryTest : public ::testing::TestWithParam<Case> {};

TEST_P(AvailableMemoryTest, IsTheTightestRoomLeft)
{
    ScratchFolder root;
    Lay(root, GetParam().files);
    EXPECT_EQ(AvailableMemory(root.root()), GetParam().available);
}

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
    {"KernelFigureMissing", {{"proc/self/cgroup", "0::/\n"}}, std::nullopt},
    {"OnlyTheGroupTells",
     {{"proc/self/cgroup", "0::/a\n"},
      {"sys/fs/cgroup/a/memory.max", "1073741824\n"},
      {"sys/fs/cgroup/a/memory.current", "268435456\n"}},
     768 * MiB},
};

// The case names become part of the test names, so they must be unique and may hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Memory, AvailableMemoryTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr std::uint64_t KeyTable = 256 * MiB;  // the delivered cost's

// A group of this machine's kind (the legacy controller) limited to `limit`
// bytes, `used` of them in use.
std::map<std::string, std::string> LegacyGroup(std::uint64_t limit, std::uint64_t used)
{
    return {{"proc/meminfo", Meminfo},
            {"proc/self/cgroup", "4:memory:/box\n"},
            {"sys/fs/cgroup/memory/box/memory.limit_in_bytes", std::to_string(limit) + "\n"},
            {"sys/fs/cgroup/memory/box/memory.usage_in_bytes", std::to_string(used) + "\n"}};
}

struct BudgetCase {
    const char* name;
    std::map<std::string, std::string> files;
    std::optional<std::uint64_t> limit;  // --memory-limit
    std::optional<std::uint64_t> budget;
    friend void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }
};

class MemoryBudgetTest : public ::testing::TestWithParam<BudgetCase> {};

// Half of what is left once the key derivation's table and 16 MiB of the work's
// own are counted; nothing where the table and the smallest pieces do not fit.
TEST_P(MemoryBudgetTest, CountsTheKeyTableAndTheGivenLimit)
{
    ScratchFolder root;
    Lay(root, GetParam().files);
    EXPECT_EQ(MemoryBudgetBeside(KeyTable, GetParam().limit, root.root()), GetParam().budget);
}

const BudgetCase BudgetCases[] = {
    {"PlentyOfMemory", {{"proc/meminfo", Meminfo}}, std::nullopt, (2048 - 256 - 16) * MiB / 2},
    {"GroupOf350MiB", LegacyGroup(350 * MiB, 10 * MiB), std::nullopt, 34 * MiB},
    // A limit given holds within the room, never beyond it.
    {"GivenLimitAboveTheRoom", LegacyGroup(350 * MiB, 10 * MiB), 64 * MiB, 34 * MiB},
    {"GivenLimitWithinTheRoom", LegacyGroup(350 * MiB, 10 * MiB), 1024, 1024},
    {"GroupOf200MiB", LegacyGroup(200 * MiB, 10 * MiB), std::nullopt, std::nullopt},
    {"GroupOf200MiBWithALimitGiven", LegacyGroup(200 * MiB, 10 * MiB), 1024, std::nullopt},
    {"JustEnough", LegacyGroup(272 * MiB + 512 * 1024, 0), std::nullopt, 256 * 1024},
    {"OneByteShort", LegacyGroup(272 * MiB + 512 * 1024 - 1, 0), std::nullopt, std::nullopt},
    // Nothing tells the memory: no bound but the one given, else the smallest pieces.
    {"UnknownMemory", {}, std::nullopt, 0},
    {"UnknownMemoryWithALimitGiven", {}, 64 * MiB, 64 * MiB},
};

INSTANTIATE_TEST_SUITE_P(Memory, MemoryBudgetTest, ::testing::ValuesIn(BudgetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyTableBytes, IsTheTableOfTheCost)
{
    EXPECT_EQ(KeyTableBytes(DefaultScryptParams), 256 * MiB);
}

} // namespace
} // namespace yc
