#include "format/stream_writer.h"

#include "format/ciphers.h"
#include "format/parallel.h"

#include <algorithm>
#include <cstring>

namespace yc::format {

StreamWriter::StreamWriter(Engine& engine, PieceSink& sink, const StreamHeader& header, const StreamKeys& keys)
    : engine_(engine), sink_(sink)
{
    StreamHeader signed_ = header;
    const auto mac = HeaderMac(engine.primitives, header, keys);
    std::copy(mac.begin(), mac.end(), signed_.bytes.begin() + HeaderBodySize);
    std::copy_n(keys.ItemKey(), itemKey_.size(), itemKey_.data());
    WriteRecord(signed_.bytes);
}

void StreamWriter::WriteRecord(std::span<const std::uint8_t> record)
{
    if (!sink_.WriteAt(end_, record))
        failed_ = true;
    end_ += record.size();
}

// An item or integer while a block is written in pieces would take the
// block's item number, and with it the nonces of its chunks: the stream fails.
bool StreamWriter::InsideBlock()
{
    if (inPieces_)
        failed_ = true;
    return inPieces_.has_value();
}

void StreamWriter::WriteInt32(std::int32_t value)
{
    if (finished_ || InsideBlock())
        return;
    std::array<std::uint8_t, IntegerRecordSize> record{KindInteger};
    for (int i = 0; i < 4; ++i)
        record[1 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    integers_.insert(integers_.end(), record.begin(), record.end());
    WriteRecord(record);
}

void StreamWriter::WriteText(const Text& text)
{
    if (!InsideBlock())
        WriteItem(KindText, BytesOf(text.bytes()));
}

void StreamWriter::WriteBlock(std::span<const std::uint8_t> block)
{
    if (!InsideBlock())
        WriteItem(KindBlock, block);
}

// The item's head written and its chunks' place kept.
ItemPlace StreamWriter::BeginItem(std::uint8_t kind, std::uint64_t length)
{
    ItemPlace place{kind, item_, length, 0, integers_};
    WriteRecord(place.Head());
    place.base = end_;
    end_ += length + place.Chunks() * TagSize;
    return place;
}

void StreamWriter::EndItem()
{
    integers_.clear();
    ++item_;
}

void StreamWriter::WriteItem(std::uint8_t kind, std::span<const std::uint8_t> data)
{
    if (finished_)
        return;
    const ItemPlace place = BeginItem(kind, data.size());
    if (!SealCopies(place, data))
        failed_ = true;
    EndItem();
}

void StreamWriter::BeginBlock(std::uint64_t length)
{
    if (finished_ || inPieces_) {
        failed_ = true;
        return;
    }
    inPieces_ = BeginItem(KindBlock, length);
    written_ = 0;
    carry_.clear();
    if (length == 0)
        EndBlockInPieces();
}

bool StreamWriter::WritePiece(std::span<std::uint8_t> piece)
{
    if (!inPieces_ || piece.size() > inPieces_->length - written_) {
        failed_ = true;
        return false;
    }
    const ItemPlace& place = *inPieces_;
    while (!piece.empty()) {
        const std::uint64_t chunk = written_ / ChunkSize;
        const std::size_t chunkLength = place.ChunkLength(chunk);
        if (carry_.empty() && piece.size() >= chunkLength) {
            // Whole chunks sealed in place in the caller's piece.
            const std::uint64_t count =
                std::min(1 + (piece.size() - chunkLength) / ChunkSize, place.Chunks() - chunk);
            if (!SealRun(place, chunk, count, piece.data()))
                failed_ = true;
            const std::size_t used = static_cast<std::size_t>(std::min<std::uint64_t>(
                piece.size(), (count - 1) * ChunkSize + place.ChunkLength(chunk + count - 1)));
            written_ += used;
            piece = piece.subspan(used);
        } else {
            const std::size_t take = std::min(piece.size(), chunkLength - carry_.size());
            carry_.insert(carry_.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(take));
            piece = piece.subspan(take);
            written_ += take;
            if (carry_.size() == chunkLength) {
                if (!SealAndWrite(place, chunk, carry_.data()))
                    failed_ = true;
                carry_.clear();
            }
        }
    }
    if (written_ == place.length)
        EndBlockInPieces();
    return !failed_;
}

void StreamWriter::EndBlockInPieces()
{
    if (inPieces_->length == 0) {
        std::array<std::uint8_t, TagSize> none{};
        if (!SealAndWrite(*inPieces_, 0, none.data()))
            failed_ = true;
    }
    inPieces_.reset();
    EndItem();
}

void StreamWriter::ReserveText(std::size_t size)
{
    if (finished_ || inPieces_ || reserved_) {
        failed_ = true;
        return;
    }
    reserved_ = BeginItem(KindText, size);
    EndItem();
}

void StreamWriter::FillReservedText(const Text& text)
{
    if (!reserved_ || text.size() != reserved_->length) {
        failed_ = true;
        return;
    }
    if (!SealCopies(*reserved_, BytesOf(text.bytes())))
        failed_ = true;
    reserved_.reset();
}

bool StreamWriter::Finish()
{
    if (finished_)
        return false;
    // A block or reserved text left unfinished leaves the stream incomplete.
    if (inPieces_ || reserved_)
        failed_ = true;
    // An unfinished block's item number is the end record's too: sealing it
    // would use a nonce twice, in a stream that is thrown away anyway.
    if (!failed_)
        WriteItem(KindEnd, {});
    finished_ = true;
    return !failed_;
}

// Seals chunk `chunk` in place at `data` and writes it and its tag to their place.
bool StreamWriter::SealAndWrite(const ItemPlace& place, std::uint64_t chunk, std::uint8_t* data)
{
    Aes256Gcm gcm(engine_.primitives, itemKey_.data());
    const std::size_t length = place.ChunkLength(chunk);
    std::array<std::uint8_t, TagSize> tag{};
    const Nonce nonce = place.NonceOf(chunk);
    return gcm.Seal(nonce.data(), place.Aad(chunk), data, length, tag.data()) &&
           sink_.WriteAt(place.OffsetOf(chunk), ByteView(data, length)) &&
           sink_.WriteAt(place.OffsetOf(chunk) + length, tag);
}

bool StreamWriter::SealRun(const ItemPlace& place, std::uint64_t first, std::uint64_t count, std::uint8_t* data)
{
    return ForChunks(engine_.pool, first, count,
                     [&](std::uint64_t chunk, std::size_t at) { return SealAndWrite(place, chunk, data + at); });
}

// Seals every chunk of `data` into its place, leaving `data` as it was: each
// share copies its chunks into a buffer of its own first.
bool StreamWriter::SealCopies(const ItemPlace& place, std::span<const std::uint8_t> data)
{
    constexpr std::size_t SharedFrom = 4 * ChunkSize;
    const std::vector<std::size_t> bounds = SplitBounds(
        static_cast<std::size_t>(place.Chunks()), data.size() >= SharedFrom ? engine_.pool.Cores() : 1, 1);
    std::vector<char> sealed(bounds.size() - 1, 1);
    engine_.pool.RunShares(bounds.size() - 1, [&](std::size_t s) {
        Bytes chunk(std::min<std::size_t>(ChunkSize, data.size()) + TagSize);
        for (std::size_t c = bounds[s]; c < bounds[s + 1] && sealed[s]; ++c) {
            const std::size_t length = place.ChunkLength(c);
            if (length > 0)  // an empty item may have no storage at all
                std::memcpy(chunk.data(), data.data() + c * ChunkSize, length);
            sealed[s] = SealAndWrite(place, c, chunk.data());
        }
    });
    return std::find(sealed.begin(), sealed.end(), 0) == sealed.end();
}

} // namespace yc::format
