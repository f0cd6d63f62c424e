#include "format/ciphers.h"
#include "format/wide_instructions.h"
#include "test_bytes.h"
#include "test_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yc::format {
namespace {

using namespace testing_support;

using testing_support::Hex;
using testing_support::PatternBytes;

// What the wrappers make of a few sizes: CTR from an odd block, its key stream
// alone over a dirty buffer, GMAC in uneven
// pieces, a GCM seal with its tag and the open of it.
std::vector<std::string> WrapperResults()
{
    const Bytes key = PatternBytes(32, 21), nonce = PatternBytes(GcmNonceSize, 22), aad = PatternBytes(45, 23);
    std::vector<std::string> results;
    for (std::size_t size : {0, 1, 17, 256, 4096 + 5, (1 << 20) + 9}) {
        const Bytes plain = PatternBytes(size, static_cast<std::uint32_t>(size));
        Block16 counter{};
        counter[15] = 0xF0;
        Bytes ctr(size);
        EXPECT_TRUE(Aes256Ctr(TestEngine().primitives, key.data()).Apply(counter, 3, plain.data(), ctr.data(), size));
        Bytes stream(size, 0x5A);
        EXPECT_TRUE(Aes256Ctr(TestEngine().primitives, key.data()).KeyStream(counter, 3, stream.data(), size));

        GmacStream gmac(TestEngine().primitives, key.data());
        for (std::size_t at = 0; at < size; at += 100)
            gmac.Add(ByteView(plain.data() + at, std::min<std::size_t>(100, size - at)));

        Aes256Gcm gcm(TestEngine().primitives, key.data());
        Bytes sealed = plain;
        Block16 tag{};
        EXPECT_TRUE(gcm.Seal(nonce.data(), aad, sealed.data(), size, tag.data()));
        Bytes opened = sealed;
        EXPECT_TRUE(gcm.Open(nonce.data(), aad, opened.data(), size, tag.data()));
        EXPECT_EQ(Hex(opened), Hex(plain));

        results.push_back(Hex(ctr) + "|" + Hex(stream) + "|" + Hex(gmac.Finish()) + "|" + Hex(sealed) + "|" + Hex(tag));
    }
    return results;
}

// Files written on a machine with the wide instructions must open on one
// without them, and the other way round.
TEST(WideInstructions, TheBindingsPathsGiveTheSameBytes)
{
    if (!UsableWideInstructions().aes || !UsableWideInstructions().clmul)
        GTEST_SKIP() << "this CPU has only the binding's paths";
    const std::vector<std::string> wide = WrapperResults();
    AllowWideInstructions(false);
    const std::vector<std::string> bound = WrapperResults();
    AllowWideInstructions(true);
    EXPECT_EQ(wide, bound);
}

} // namespace
} // namespace yc::format
