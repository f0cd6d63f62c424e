#pragma once
#include "platform/crypto_params.h"
#include "platform/worker_pool.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// The protected stream's layout, shared by its writer and its reader.
//
// Words, one meaning each:
//   chunk  the stream's AES-256-GCM unit: at most ChunkSize (1 MiB) of an item,
//          followed by its tag;
//   piece  what one pipeline stage holds at a time;
//   part   a cache-sized slice of a piece (256 KiB);
//   leaf   the digest's 16 MiB unit, hashed on its own;
//   lane   one of the digest's parallel hashers, taking every other leaf;
//   share  one thread's slice of a parallel call.
//
// A stream is a clear header (signature, version, level, scrypt parameters,
// salt, and an HMAC of all that), then records: an integer in the clear, or a
// text or block as chunks, then an end record. Integers are bound into the
// associated data of the next chunk, and those after the last item into the
// end record's, so changing one makes the next item fail.
namespace yc::format {

inline constexpr std::size_t ChunkSize = 1024 * 1024;
inline constexpr std::size_t TagSize = 16;
inline constexpr std::size_t NonceSize = 12;
// Chunks of an item lie back to back, each followed by its tag.
inline constexpr std::uint64_t ChunkStride = ChunkSize + TagSize;

inline constexpr std::size_t SaltSize = 16;
inline constexpr std::size_t HeaderBodySize = 8 + 1 + 4 + 1 + 4 + 4 + SaltSize;
inline constexpr std::size_t HeaderMacSize = 32;
inline constexpr std::size_t HeaderSize = HeaderBodySize + HeaderMacSize;

inline constexpr std::uint8_t KindInteger = 'I';
inline constexpr std::uint8_t KindText = 'T';
inline constexpr std::uint8_t KindBlock = 'B';
inline constexpr std::uint8_t KindEnd = 'E';
// A text, block or end record starts with its kind and its 64-bit length.
inline constexpr std::size_t ItemHeadSize = 1 + 8;
inline constexpr std::size_t IntegerRecordSize = 1 + 4;

using Salt = std::array<std::uint8_t, SaltSize>;
using Nonce = std::array<std::uint8_t, NonceSize>;

// What the clear header says, and its bytes.
struct StreamHeader {
    int level = 0;
    ScryptParams params;
    Salt salt{};
    // The body the HMAC covers, then the HMAC (once the keys are known).
    std::array<std::uint8_t, HeaderSize> bytes{};

    // A header for a new stream; its HMAC is added by the writer.
    static StreamHeader New(int level, const ScryptParams& params, const Salt& salt);
};

// How the first bytes of a stream read.
enum class HeaderState {
    Plain,    // no signature: not a stream of ours
    Unsound,  // a signature, but a version, level or cost this reader refuses
    Sound,    // its key may be derived
};
HeaderState ParseHeader(std::span<const std::uint8_t, HeaderSize> bytes, int level, StreamHeader& header);

std::uint64_t ChunkCount(std::uint64_t length);
// What `length` bytes of an item take as stored: its head, its chunks and their tags.
std::uint64_t StoredItemSize(std::uint64_t length);

// Where an item's chunks lie and what their associated data binds.
struct ItemPlace {
    std::uint8_t kind = 0;
    std::uint32_t item = 0;
    std::uint64_t length = 0;
    std::uint64_t base = 0;  // stream offset of the first chunk
    std::vector<std::uint8_t> integers;  // the integer records since the item before

    std::uint64_t Chunks() const { return ChunkCount(length); }
    std::size_t ChunkLength(std::uint64_t chunk) const;
    std::uint64_t OffsetOf(std::uint64_t chunk) const { return base + chunk * ChunkStride; }
    // Just past the last chunk's tag.
    std::uint64_t End() const { return OffsetOf(Chunks() - 1) + ChunkLength(Chunks() - 1) + TagSize; }
    // Binds a chunk to its item, its place, whether it ends the item, the item's
    // length and (first chunk only) the integers written since the item before.
    std::vector<std::uint8_t> Aad(std::uint64_t chunk) const;
    Nonce NonceOf(std::uint64_t chunk) const;
    // The item's head as stored.
    std::array<std::uint8_t, ItemHeadSize> Head() const;
};

// Works on the run of whole chunks [first, first + count), shared out over the
// cores when it is large. `work` gets each chunk's number and where it starts
// in a buffer that holds the run back to back; false stops its share. True
// when every chunk's work succeeded.
bool ForChunks(WorkerPool& pool, std::uint64_t first, std::uint64_t count,
               const std::function<bool(std::uint64_t chunk, std::size_t at)>& work);

std::uint64_t LittleEndian(const std::uint8_t* in, int bytes);

} // namespace yc::format
