#include "platform/crypto/parallel.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace yc::crypto
