/*
 * Checks the 512-bit AES counter-mode code against the crypto binding, whose output is the
 * reference. For each starting counter and length, one input goes through both, and VaesCtr is
 * tried into a separate buffer, then in place, then as bare key stream. A CPU without the
 * instructions skips the test.
 */
#include "format/vaes_ctr.h"
#include "test_bytes.h"
#include "test_engine.h"

#include <gtest/gtest.h>

namespace yc::format {
namespace {

using testing_support::Hex;
using testing_support::PatternBytes;

Bytes BindingCtr(const Bytes& key, const Block16& start, const Bytes& in)
{
    return testing_support::CtrOf(key.data(), start, in);
}

// Every length around the sixteen- and four-block steps, and counters whose low
// half carries before, inside and after a sixteen-block step, in place and not.
TEST(VaesCtr, GivesTheBindingsKeyStream)
{
    if (!VaesCtr::Available())
        GTEST_SKIP() << "no 512-bit AES instructions on this CPU";
    const Bytes key = PatternBytes(32, 7);
    const VaesCtr ctr(key.data());
    // The counter grows by one per 16-byte block, so ~0 - 40 carries at block 41, in the third
    // sixteen-block step; only sizes 1000 and 4144 get that far. With the high half all ones, the
    // carry wraps the whole counter to zero.
    const std::uint64_t lows[] = {0, 5, ~std::uint64_t{0} - 40, ~std::uint64_t{0} - 17, ~std::uint64_t{0} - 2,
                                  ~std::uint64_t{0}};
    const std::uint64_t highs[] = {0x0123456789abcdefull, ~std::uint64_t{0}};
    for (std::uint64_t high : highs)
        for (std::uint64_t low : lows)
            for (std::size_t size : {0, 1, 15, 16, 17, 63, 64, 65, 255, 256, 257, 511, 1000, 4096 + 48}) {
                Block16 start{};
                for (int i = 0; i < 8; ++i) {
                    start[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(high >> (56 - 8 * i));
                    start[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
                }
                Bytes in = PatternBytes(size, static_cast<std::uint32_t>(size + low));
                const Bytes expected = BindingCtr(key, start, in);
                Bytes out(size);
                ctr.Apply(start, in.data(), out.data(), size);
                EXPECT_EQ(Hex(out), Hex(expected)) << "low " << low << " size " << size;
                // This overwrites the input, so the expected bytes had to be computed before it.
                ctr.Apply(start, in.data(), in.data(), size);
                EXPECT_EQ(Hex(in), Hex(expected)) << "in place, low " << low << " size " << size;
                // The filler shows up if KeyStream mixes into the buffer or leaves bytes
                // unwritten; encrypting zeros gives the reference.
                Bytes stream(size, 0xA5);
                ctr.KeyStream(start, stream.data(), size);
                EXPECT_EQ(Hex(stream), Hex(BindingCtr(key, start, Bytes(size, 0)))) << "key stream, low " << low
                                                                                     << " size " << size;
            }
}

} // namespace
} // namespace yc::format
