// Whether a secret outlives its use in memory given back to the heap. This
// executable replaces the global allocation functions to look into every block
// freed while a watch runs.
#include "platform/crypto/openssl_crypto_services.h"
#include "platform/crypto/primitives.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

struct Watch {
    std::atomic<bool> on = false;
    std::atomic<int> found = 0;
    yc::crypto::Digest32 secret{};
};
Watch watch;

void lookInto(void* block)
{
    if (!block || !watch.on)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    const std::size_t size = ::malloc_usable_size(block);
    if (std::search(bytes, bytes + size, watch.secret.begin(), watch.secret.end()) != bytes + size)
        ++watch.found;
}

} // namespace

void* operator new(std::size_t size)
{
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept
{
    lookInto(block);
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    lookInto(block);
    std::free(block);
}

namespace yc {
namespace {

using namespace literals;

// A password's digest is its plain SHA-256 below the tree: a guess costs one
// hash to test, so it must not be left behind.
TEST(FreedMemory, HoldsNoHashOfAPasswordOnceItsDigestIsMade)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer owns the allocation functions";
#endif
    const Text password = "口令-Watch-7"_t;
    const std::string bytes = password.bytes();
    watch.secret = crypto::Sha256(crypto::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    OpenSslCryptoServices crypto({1, 1, 1}, 1000);
    watch.on = true;
    const Text digest = crypto.DataDigest(toBytes(password));
    watch.on = false;
    EXPECT_EQ(digest.size(), 32u);
    EXPECT_EQ(watch.found, 0);
}

} // namespace
} // namespace yc
