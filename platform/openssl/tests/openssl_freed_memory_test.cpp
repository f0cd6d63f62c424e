/*
 * Makes, uses and releases a CTR, a GMAC and a GCM object inside a watched call, and expects the
 * watch to report 0 for the key's bytes.
 */
#include "platform/openssl/openssl_primitives.h"
#include "platform/tests/freed_memory_watch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace yc {
namespace {

// The watch sees the blocks of operator new, where the keyed objects keep
// whatever they hold of a key beside OpenSSL's own contexts.
TEST(FreedMemory, HoldsNoKeyOnceAKeyedObjectIsReleased)
{
    OpenSslPrimitives primitives;
    std::array<std::uint8_t, KeySize> key{};
    // An odd factor keeps the bytes distinct: they begin 0xA5, 0xB8.
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 29));
    const std::string_view secret(reinterpret_cast<const char*>(key.data()), key.size());
    std::array<std::uint8_t, 64> data{};
    const std::uint8_t nonce[GcmNonceSize] = {};
    std::uint8_t tag[TagSize] = {};
    const struct {
        const char* object;
        std::function<bool()> use;
    } objects[] = {
        {"CTR", [&] { return primitives.Aes256Ctr(key.data())->Apply({}, 3, data.data(), data.data(), data.size()); }},
        {"GMAC",
         [&] {
             // The local object dies as the lambda returns, so its release still falls within the
             // watch, like that of the temporaries in the other two.
             auto gmac = primitives.Gmac(key.data());
             gmac->Add(data);
             return gmac->Finish() != Block16{};
         }},
        {"GCM", [&] { return primitives.Aes256Gcm(key.data())->Seal(nonce, {}, data.data(), data.size(), tag); }},
    };
    for (const auto& o : objects) {
        // Shows that the object really worked: a 0 from one that failed early would prove nothing.
        bool used = false;
        EXPECT_EQ(testing_support::FreedHolding(secret, [&] { used = o.use(); }), 0) << o.object;
        EXPECT_TRUE(used) << o.object;
    }
}

} // namespace
} // namespace yc
