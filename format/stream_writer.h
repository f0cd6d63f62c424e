#pragma once
#include "format/protected_format.h"
#include "format/stream_keys.h"
#include "platform/bytes.h"
#include "platform/file_pieces.h"
#include "platform/text.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

namespace yc::format {

// Writes a protected stream into a sink: the header at once, then the items
// in the order given. Whether the sink then takes its place is the caller's:
// it commits the sink once Finish has succeeded.
class StreamWriter {
public:
    // `keys` were derived from `header`.
    StreamWriter(Engine& engine, PieceSink& sink, const StreamHeader& header, const StreamKeys& keys);
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    void WriteInt32(std::int32_t value);
    // The Text's bytes alone: no terminator, no length.
    void WriteText(const Text& text);
    void WriteBlock(std::span<const std::uint8_t> block);

    // A block too large to hold, written in pieces: its length first, then its
    // bytes in order, in pieces of any size. The pieces are scratch: the writer
    // seals them in place. The item is complete once `length` bytes have come.
    // False once the stream has failed (a full disk, say): the rest need not come.
    void BeginBlock(std::uint64_t length);
    bool WritePiece(std::span<std::uint8_t> piece);

    // A text known only later: its place now (`size` bytes), its bytes by
    // FillReservedText before Finish. One reservation at a time.
    void ReserveText(std::size_t size);
    void FillReservedText(const Text& text);

    // Writes the end record. True only when every item was written whole: the
    // sink then holds the complete stream.
    bool Finish();

private:
    bool InsideBlock();
    void WriteRecord(std::span<const std::uint8_t> record);
    ItemPlace BeginItem(std::uint8_t kind, std::uint64_t length);
    void EndItem();
    void EndBlockInPieces();
    bool SealAndWrite(const ItemPlace& place, std::uint64_t chunk, std::uint8_t* data);
    bool SealRun(const ItemPlace& place, std::uint64_t first, std::uint64_t count, std::uint8_t* data);
    void WriteItem(std::uint8_t kind, std::span<const std::uint8_t> data);
    bool SealCopies(const ItemPlace& place, std::span<const std::uint8_t> data);

    Engine& engine_;
    PieceSink& sink_;
    Secret<32> itemKey_;
    std::uint64_t end_ = 0;  // where the next record goes
    std::vector<std::uint8_t> integers_;
    std::uint32_t item_ = 0;
    std::optional<ItemPlace> inPieces_;  // a block being written in pieces
    std::uint64_t written_ = 0;
    Bytes carry_;  // a chunk that pieces are still filling
    std::optional<ItemPlace> reserved_;
    std::atomic<bool> failed_ = false;
    bool finished_ = false;
};

} // namespace yc::format
