#include "app/system_crypto_services.h"
#include "platform/tests/freed_memory_watch.h"
#include "test_engine.h"

#include <gtest/gtest.h>

#include <string_view>

namespace yc {
namespace {

using namespace literals;
using testing_support::Sha256Of;

// A password's digest is its plain SHA-256 below the tree: a guess costs one
// hash to test, so it must not be left behind.
TEST(FreedMemory, HoldsNoHashOfAPasswordOnceItsDigestIsMade)
{
    const Text password = "口令-Watch-7"_t;
    const std::string bytes = password.bytes();
    const Digest32 hash = Sha256Of(BytesOf(bytes));
    SystemCryptoServices crypto({1, 1, 1}, 1000);
    Text digest;
    const std::string_view secret(reinterpret_cast<const char*>(hash.data()), hash.size());
    EXPECT_EQ(testing_support::FreedHolding(secret, [&] { digest = crypto.DataDigest(toBytes(password)); }), 0);
    EXPECT_EQ(digest.size(), 32u);
}

} // namespace
} // namespace yc
