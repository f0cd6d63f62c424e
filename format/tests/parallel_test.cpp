#include "format/parallel.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <new>

namespace yc::crypto {
namespace {

// Thrown on a helper thread, it would end the process; it reaches the caller
// once every other share has ended.
TEST(RunShares, WhatAShareThrowsReachesTheCallerOnceAllHaveEnded)
{
    for (std::size_t thrower : {std::size_t{0}, std::size_t{2}}) {
        std::atomic<int> ended = 0;
        EXPECT_THROW(RunShares(3,
                               [&](std::size_t share) {
                                   if (share == thrower)
                                       throw std::bad_alloc();
                                   ++ended;
                               }),
                     std::bad_alloc)
            << thrower;
        EXPECT_EQ(ended, 2) << thrower;
    }
}

// Under a CPU mask (taskset, a container's cpuset) the threads are as many as
// the cores the process may run on, not the machine's.
TEST(WorkerCount, IsTheCoresTheProcessMayRunOn)
{
    cpu_set_t before;
    ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(WorkerCount(), static_cast<std::size_t>(CPU_COUNT(&before)));
    int first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(WorkerCount(), 1u);
    ASSERT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);
}

} // namespace
} // namespace yc::crypto
