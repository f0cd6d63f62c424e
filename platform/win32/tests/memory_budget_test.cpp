#include "platform/system_data_services.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace yc {
namespace {

constexpr std::uint64_t MiB = 1024 * 1024;

std::uint64_t AvailableNow()
{
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    EXPECT_TRUE(GlobalMemoryStatusEx(&memory));
    return memory.ullAvailPhys;
}

TEST(MemoryBudget, AShareOfTheMemoryAvailableWithinTheLimit)
{
    EXPECT_EQ(SystemDataServices(4 * MiB, 0).MemoryBudget(), 4 * MiB);
    const std::optional<std::uint64_t> unlimited = SystemDataServices(std::nullopt, 64 * MiB).MemoryBudget();
    ASSERT_TRUE(unlimited);
    EXPECT_GT(*unlimited, 0u);
    EXPECT_LT(*unlimited, AvailableNow() / 2 + 64 * MiB);
}

// A key derivation whose table alone takes more than there is cannot begin.
TEST(MemoryBudget, NothingWhenTheKeyTableCannotFit)
{
    EXPECT_EQ(SystemDataServices(4 * MiB, AvailableNow() * 4).MemoryBudget(), std::nullopt);
}

} // namespace
} // namespace yc
