#pragma once
#include "format/protected_format.h"
#include "format/stream_keys.h"
#include "platform/bytes.h"
#include "platform/file_pieces.h"
#include "platform/text.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace yc::format {

// The clear header at the start of a stored stream, and how it reads.
struct StreamOpening {
    HeaderState state = HeaderState::Plain;
    StreamHeader header;
};
StreamOpening ReadStreamHeader(PieceSource& source, int level);

// The stored chunks of a stream's first block, read while its key is derived;
// handed to the reader, which opens them.
struct BlockAhead {
    std::uint32_t item = 0;
    std::uint64_t base = 0;
    Bytes data;  // the chunks back to back, their tags aside
    std::vector<std::array<std::uint8_t, TagSize>> tags;
};
// Where the first block lies, as the clear heads before it say; nothing for
// anything odd. Unchecked: the items are checked when they are read.
std::optional<ItemPlace> FirstBlockAsStored(PieceSource& source);
// When the first block holds at most `limit` bytes, its stored chunks, read
// until `keyed` holds.
std::optional<BlockAhead> ReadFirstBlockAhead(PieceSource& source, std::uint64_t limit,
                                              const std::function<bool()>& keyed);

// Reads a protected stream's items in the order written. A stream that is not
// ours gives 0 and empty items; one whose header does not authenticate under
// the keys gives its integers as stored and empty items; an item that does not
// authenticate reads as empty, as does everything after it.
class StreamReader {
public:
    // `keys`: derived from the opening's header, or null when they could not be
    // made (then nothing authenticates, and ReadFailed tells so).
    StreamReader(Engine& engine, PieceSource& source, const StreamOpening& opening, const StreamKeys* keys,
                 std::optional<BlockAhead> ahead = {});
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    std::int32_t ReadInt32();
    // The next text, which must hold `size` bytes.
    Text ReadText(std::size_t size);

    // The next item, a block: where its chunks lie, or nothing when it cannot
    // be read (the stream then reads as after a failed item). The reading goes
    // on after the block.
    std::optional<ItemPlace> BeginBlock();
    // The block's bytes [at, at + out.size()), `at` a multiple of ChunkSize and
    // the range whole chunks or up to the block's end; any range, from any
    // thread, as often as wanted. A range that reaches the block's end also
    // checks that what follows the block is sound. False when a chunk does not
    // authenticate or cannot be read; `out` then holds nothing usable.
    bool ReadChunks(const ItemPlace& block, std::uint64_t at, std::span<std::uint8_t> out);
    // The block whole; nothing when ReadChunks over all of it would fail.
    std::optional<Bytes> ReadWholeBlock(const ItemPlace& block);

    // After the last item the reader expects: whether the end record follows,
    // closing the stream exactly and authenticating the items and integers
    // before it. Records where the end should be, or bytes after it, give false.
    bool AtEnd();

    // Whether an item could not be read at all (an I/O error, more than memory
    // can hold, or no key), as opposed to one that did not authenticate.
    bool ReadFailed() const { return readFailed_; }
    // Whether the keys opened the header: an item that fails after that is
    // damaged, not locked.
    bool PasswordAccepted() const { return passwordAccepted_; }

private:
    enum class State { Plain, Authentic, Unauthentic, Broken };
    enum class Following { AnyRecord, EndOnly };

    bool ReadExactly(std::uint8_t* out, std::size_t size);
    std::optional<ItemPlace> BeginItem(std::uint8_t kind);
    void EndItem();
    bool Fail();
    bool OpenChunks(const ItemPlace& place, std::uint64_t first, std::uint64_t count, std::uint8_t* out);
    std::uint64_t OpenAhead(const ItemPlace& place, Bytes& out);
    bool EndsSoundly(const ItemPlace& block);
    bool FollowedBySoundRecord(std::uint64_t at, Following following, std::uint32_t item,
                               std::span<const std::uint8_t> integers);

    Engine& engine_;
    PieceSource& source_;
    const std::uint64_t size_;
    std::uint64_t position_ = HeaderSize;
    std::atomic<State> state_ = State::Plain;
    bool passwordAccepted_ = false;
    // Until an item has been read, integers read as stored: what follows them
    // is checked with the first item.
    bool itemRead_ = false;
    Secret<32> itemKey_;
    std::vector<std::uint8_t> integers_;
    std::uint32_t item_ = 0;
    std::atomic<bool> readFailed_ = false;
    std::optional<BlockAhead> ahead_;
};

// A block's bytes in order, in pieces of any size, over ReadChunks: a chunk
// that a piece ends inside is opened once and handed out in turn. A fresh one
// reads the block again.
class BlockPieces {
public:
    BlockPieces(StreamReader& reader, const ItemPlace& block) : reader_(reader), block_(block) {}
    // The next out.size() bytes; false when they cannot be read or the block
    // holds fewer.
    bool Read(std::span<std::uint8_t> out);

private:
    StreamReader& reader_;
    const ItemPlace& block_;
    std::uint64_t next_ = 0;  // the first byte not yet opened
    bool opened_ = false;
    Bytes carry_;  // an opened chunk only partly handed out
    std::size_t carried_ = 0;
};

} // namespace yc::format
