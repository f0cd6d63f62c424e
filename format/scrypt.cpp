#include "format/scrypt.h"

#include "format/fault_in_ahead.h"
#include "platform/bytes.h"
#include "platform/process.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace yc::format {
namespace {

// Single bounds: they keep the figures below from overflowing.
constexpr std::uint32_t MaxLogN = 22;
constexpr std::uint32_t MaxR = 32;
constexpr std::uint32_t MaxP = 16;

// Time in units of one Salsa20/8 pass. Each of the 2 N p mixing steps costs r
// units plus about two more for the step itself and its read from the table:
// measured here, a unit at r = 1 costs 1.75 times one at r = 8, so counting
// N r p alone would let a header with small blocks cost far more than its
// figure says.
constexpr std::uint64_t Work(const ScryptParams& params)
{
    return (std::uint64_t{params.p} * (params.r + 2)) << params.logN;
}

// No header may cost more than twice the delivered setting, in time or memory.
constexpr std::uint64_t MaxTableBytes = 2 * KeyTableBytes(DefaultScryptParams);
constexpr std::uint64_t MaxWork = 2 * Work(DefaultScryptParams);

// Faulting a delivered table in costs as much as its first loop here: a few
// other cores take the faults ahead of it.
std::size_t FaultHelpers(const WorkerPool& pool, std::size_t tableBytes)
{
    constexpr std::size_t Worthwhile = 32 * 1024 * 1024, Most = 4;
    return tableBytes >= Worthwhile ? std::min(pool.Cores() - 1, Most) : 0;
}

constexpr std::uint32_t Rotate(std::uint32_t a, int b) { return a << b | a >> (32 - b); }

// `x` is the caller's working space, so that the caller wipes it once.
void Salsa20_8(std::uint32_t block[16], std::uint32_t x[16])
{
    std::memcpy(x, block, 16 * sizeof *x);
    for (int round = 0; round < 8; round += 2) {
        x[4] ^= Rotate(x[0] + x[12], 7);   x[8] ^= Rotate(x[4] + x[0], 9);
        x[12] ^= Rotate(x[8] + x[4], 13);  x[0] ^= Rotate(x[12] + x[8], 18);
        x[9] ^= Rotate(x[5] + x[1], 7);    x[13] ^= Rotate(x[9] + x[5], 9);
        x[1] ^= Rotate(x[13] + x[9], 13);  x[5] ^= Rotate(x[1] + x[13], 18);
        x[14] ^= Rotate(x[10] + x[6], 7);  x[2] ^= Rotate(x[14] + x[10], 9);
        x[6] ^= Rotate(x[2] + x[14], 13);  x[10] ^= Rotate(x[6] + x[2], 18);
        x[3] ^= Rotate(x[15] + x[11], 7);  x[7] ^= Rotate(x[3] + x[15], 9);
        x[11] ^= Rotate(x[7] + x[3], 13);  x[15] ^= Rotate(x[11] + x[7], 18);
        x[1] ^= Rotate(x[0] + x[3], 7);    x[2] ^= Rotate(x[1] + x[0], 9);
        x[3] ^= Rotate(x[2] + x[1], 13);   x[0] ^= Rotate(x[3] + x[2], 18);
        x[6] ^= Rotate(x[5] + x[4], 7);    x[7] ^= Rotate(x[6] + x[5], 9);
        x[4] ^= Rotate(x[7] + x[6], 13);   x[5] ^= Rotate(x[4] + x[7], 18);
        x[11] ^= Rotate(x[10] + x[9], 7);  x[8] ^= Rotate(x[11] + x[10], 9);
        x[9] ^= Rotate(x[8] + x[11], 13);  x[10] ^= Rotate(x[9] + x[8], 18);
        x[12] ^= Rotate(x[15] + x[14], 7); x[13] ^= Rotate(x[12] + x[15], 9);
        x[14] ^= Rotate(x[13] + x[12], 13); x[15] ^= Rotate(x[14] + x[13], 18);
    }
    for (int i = 0; i < 16; ++i)
        block[i] += x[i];
}

// BlockMix of the 2r 64-byte blocks of `in` XOR `with` (null: `in` alone) into
// `out`, which overlaps neither.
void BlockMix(const std::uint32_t* in, const std::uint32_t* with, std::uint32_t* out, std::uint32_t r)
{
    std::uint32_t x[16], work[16];
    const std::size_t last = (2 * r - 1) * 16;
    for (int k = 0; k < 16; ++k)
        x[k] = in[last + k] ^ (with ? with[last + k] : 0);
    for (std::uint32_t i = 0; i < 2 * r; ++i) {
        if (with) {
            for (int k = 0; k < 16; ++k)
                x[k] ^= in[i * 16 + k] ^ with[i * 16 + k];
        } else {
            for (int k = 0; k < 16; ++k)
                x[k] ^= in[i * 16 + k];
        }
        Salsa20_8(x, work);
        // Even blocks go to the first half, odd ones to the second.
        std::memcpy(out + ((i / 2) + (i % 2) * r) * 16, x, sizeof x);
    }
    // A plain memset of a dying local is dropped by the optimiser.
    secureWipe(x, sizeof x);
    secureWipe(work, sizeof work);
}

// Each step mixes straight into the table's next entry, and the second loop
// mixes the running value XOR a table entry without storing that sum: no block
// is copied on the way.
void RoMix(std::uint8_t* block, std::uint64_t n, std::uint32_t r, std::uint32_t* table, std::uint32_t* x,
           std::uint32_t* y)
{
    const std::size_t words = 32 * r;
    for (std::size_t k = 0; k < words; ++k)
        table[k] = static_cast<std::uint32_t>(block[4 * k]) | static_cast<std::uint32_t>(block[4 * k + 1]) << 8 |
                   static_cast<std::uint32_t>(block[4 * k + 2]) << 16 |
                   static_cast<std::uint32_t>(block[4 * k + 3]) << 24;
    for (std::uint64_t i = 0; i + 1 < n; ++i)
        BlockMix(table + i * words, nullptr, table + (i + 1) * words, r);
    BlockMix(table + (n - 1) * words, nullptr, x, r);
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint64_t j = x[(2 * r - 1) * 16] & (n - 1);
        BlockMix(x, table + j * words, y, r);
        std::swap(x, y);
    }
    for (std::size_t k = 0; k < words; ++k)
        for (int b = 0; b < 4; ++b)
            block[4 * k + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(x[k] >> (8 * b));
}

} // namespace

bool WithinScryptLimits(const ScryptParams& params)
{
    if (params.logN < 1 || params.logN > MaxLogN || params.r < 1 || params.r > MaxR || params.p < 1 ||
        params.p > MaxP)
        return false;
    return KeyTableBytes(params) <= MaxTableBytes && Work(params) <= MaxWork;
}

bool Scrypt(Engine& engine, ByteView password, ByteView salt, const ScryptParams& params,
            std::span<std::uint8_t> out)
{
    if (!WithinScryptLimits(params))
        return false;
    const std::uint64_t n = std::uint64_t{1} << params.logN;
    const std::size_t blockSize = 128 * static_cast<std::size_t>(params.r);
    Bytes blocks(blockSize * params.p);
    if (!engine.primitives.Pbkdf2Sha256(password, salt, 1, blocks))
        return false;
    // The table is the memory-hard part: 128 r N bytes, filled once, read at random.
    Bytes table(static_cast<std::size_t>(n) * blockSize);
    AdviseHugePages(table.data(), table.size());
    const FaultInAhead faulting(engine.pool, table.data(), table.size(), FaultHelpers(engine.pool, table.size()));
    Bytes scratch(2 * blockSize);
    auto* x = reinterpret_cast<std::uint32_t*>(scratch.data());
    for (std::uint32_t i = 0; i < params.p; ++i)
        RoMix(blocks.data() + i * blockSize, n, params.r, reinterpret_cast<std::uint32_t*>(table.data()), x,
              x + blockSize / 4);
    return engine.primitives.Pbkdf2Sha256(password, blocks, 1, out);
}

} // namespace yc::format
