/*
 * Checks that a new Secret is filled with zeros and that its memory stays out of core dumps and,
 * in builds where pages can be locked, out of swap.
 */
#include "format/secret.h"
#include "platform/posix/tests/mapping_flags.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace yc {
namespace {

// The sanitizers' runtimes take mlock over and lock nothing.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool PagesCanBeLocked = false;
#else
constexpr bool PagesCanBeLocked = true;
#endif

TEST(Secret, StartsZeroedOnAPageLeftOutOfCoreDumpsAndSwap)
{
    Secret<32> key;
    Secret<96> material;
    // Both secrets are alive at once, and the address checked is where the bytes of each begin.
    for (std::uint8_t* at : {key.data(), material.data()}) {
        EXPECT_TRUE(testing_support::LeftOutOfCoreDumps(at));
        if (PagesCanBeLocked)
            EXPECT_TRUE(testing_support::KeptOutOfSwap(at));
    }
    EXPECT_TRUE(std::all_of(material.bytes.begin(), material.bytes.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(key.bytes.size(), 32u);
}

} // namespace
} // namespace yc
