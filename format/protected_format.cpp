/*
 * Writes and reads the clear header of a protected stream and works out a chunk's length,
 * associated data and nonce. Writer and reader get these from the same ItemPlace fields, so a
 * chunk opens only under the kind, number, place and length it was sealed with. ForChunks spreads
 * chunk work over a pool.
 */
#include "format/protected_format.h"

#include "format/parallel.h"
#include "format/scrypt.h"

#include <algorithm>
#include <string_view>

namespace yc::format {
namespace {

constexpr std::array<std::uint8_t, 8> Signature = {0x89, 'Y', 'C', 'P', 'S', '\r', '\n', 0x1A};
constexpr std::uint8_t Version = 1;

template <std::size_t N>
void PutLittleEndian(std::uint8_t* out, std::uint64_t value)
{
    for (std::size_t i = 0; i < N; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

template <std::size_t N>
void AppendLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    std::array<std::uint8_t, N> bytes;
    PutLittleEndian<N>(bytes.data(), value);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

} // namespace

// Builds up from the highest byte: 02 01 gives 1, then 0x102. More than eight bytes would push the
// highest ones out.
std::uint64_t LittleEndian(const std::uint8_t* in, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | in[i];
    return value;
}

StreamHeader StreamHeader::New(int level, const ScryptParams& params, const Salt& salt)
{
    StreamHeader header{level, params, salt, {}};
    std::uint8_t* at = std::copy(Signature.begin(), Signature.end(), header.bytes.begin());
    *at++ = Version;
    PutLittleEndian<4>(at, static_cast<std::uint32_t>(level));
    at[4] = static_cast<std::uint8_t>(params.logN);
    PutLittleEndian<4>(at + 5, params.r);
    PutLittleEndian<4>(at + 9, params.p);
    std::copy(salt.begin(), salt.end(), at + 13);
    return header;
}

HeaderState ParseHeader(std::span<const std::uint8_t, HeaderSize> bytes, int level, StreamHeader& header)
{
    if (!std::equal(Signature.begin(), Signature.end(), bytes.begin()))
        return HeaderState::Plain;
    // Offsets count from the version byte here, but from the byte after it in New: the salt is at
    // 14 here and 13 there.
    const std::uint8_t* at = bytes.data() + Signature.size();
    const std::uint8_t version = at[0];
    const std::uint64_t storedLevel = LittleEndian(at + 1, 4);
    header.level = level;
    header.params.logN = at[5];
    header.params.r = static_cast<std::uint32_t>(LittleEndian(at + 6, 4));
    header.params.p = static_cast<std::uint32_t>(LittleEndian(at + 10, 4));
    std::copy_n(at + 14, SaltSize, header.salt.begin());
    std::copy(bytes.begin(), bytes.end(), header.bytes.begin());
    const bool sound = version == Version && storedLevel == static_cast<std::uint32_t>(level) &&
                       WithinScryptLimits(header.params);
    return sound ? HeaderState::Sound : HeaderState::Unsound;
}

std::uint64_t ChunkCount(std::uint64_t length)
{
    // An empty item still gets one chunk, so that it has a tag to check; 1 MiB and one byte make
    // two.
    return length == 0 ? 1 : (length + ChunkSize - 1) / ChunkSize;
}

std::uint64_t StoredItemSize(std::uint64_t length)
{
    return ItemHeadSize + length + ChunkCount(length) * TagSize;
}

std::size_t ItemPlace::ChunkLength(std::uint64_t chunk) const
{
    // Needs chunk below Chunks(): past the end the subtraction would wrap.
    return static_cast<std::size_t>(std::min<std::uint64_t>(ChunkSize, length - chunk * ChunkSize));
}

std::vector<std::uint8_t> ItemPlace::Aad(std::uint64_t chunk) const
{
    std::vector<std::uint8_t> aad{kind};
    AppendLittleEndian<4>(aad, item);
    AppendLittleEndian<8>(aad, chunk);
    aad.push_back(chunk + 1 == Chunks() ? 1 : 0);
    AppendLittleEndian<8>(aad, length);
    // The fields before are 22 bytes in all, so the integers' varying length cannot blur them.
    if (chunk == 0)
        aad.insert(aad.end(), integers.begin(), integers.end());
    return aad;
}

// Item number and chunk number fill the 12 bytes exactly, so no two chunks of a stream share a
// nonce while item numbers are not reused.
Nonce ItemPlace::NonceOf(std::uint64_t chunk) const
{
    Nonce nonce{};
    PutLittleEndian<4>(nonce.data(), item);
    PutLittleEndian<8>(nonce.data() + 4, chunk);
    return nonce;
}

std::array<std::uint8_t, ItemHeadSize> ItemPlace::Head() const
{
    std::array<std::uint8_t, ItemHeadSize> head{kind};
    PutLittleEndian<8>(head.data() + 1, length);
    return head;
}

bool ForChunks(WorkerPool& pool, std::uint64_t first, std::uint64_t count,
               const std::function<bool(std::uint64_t chunk, std::size_t at)>& work)
{
    // Below this, sharing costs more than it saves.
    constexpr std::uint64_t SharedFrom = 4;
    const std::vector<std::size_t> bounds =
        SplitBounds(static_cast<std::size_t>(count), count >= SharedFrom ? pool.Cores() : 1, 1);
    // One char per share, as neighbouring vector<bool> bits could not be written by several
    // threads at once.
    std::vector<char> done(bounds.size() - 1, 1);
    pool.RunShares(bounds.size() - 1, [&](std::size_t s) {
        // Chunk numbers run from first, buffer offsets from zero: with first 5, k 2 is chunk 7 at
        // 2 MiB.
        for (std::size_t k = bounds[s]; k < bounds[s + 1] && done[s]; ++k)
            done[s] = work(first + k, k * ChunkSize);
    });
    return std::find(done.begin(), done.end(), 0) == done.end();
}

} // namespace yc::format
