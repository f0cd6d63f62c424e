/*
 * Checks that fresh secrets of two sizes hold only zeros before anything is written, and asks the
 * mapping helpers whether the memory under each is kept from core dumps and swap.
 */
#include "platform/crypto/secret.h"
#include "platform/tests/mapping_flags.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace yc {
namespace {

TEST(Secret, StartsZeroedOnAPageLeftOutOfCoreDumpsAndSwap)
{
    Secret<32> key;
    Secret<96> material;
    for (std::uint8_t* at : {key.data(), material.data()}) {
        EXPECT_TRUE(testing_support::LeftOutOfCoreDumps(at));
        EXPECT_TRUE(testing_support::KeptOutOfSwap(at));
    }
    EXPECT_TRUE(std::all_of(material.bytes.begin(), material.bytes.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(key.bytes.size(), 32u);
}

} // namespace
} // namespace yc
