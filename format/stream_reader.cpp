#include "format/stream_reader.h"

#include "format/ciphers.h"
#include "format/constant_time.h"
#include "platform/bounded_buffer.h"
#include "platform/process.h"

#include <algorithm>
#include <new>

namespace yc::format {
namespace {

// Whether an item of `length` bytes fits in what the stream still holds from `base`.
bool FitsFrom(const ItemPlace& place, std::uint64_t size)
{
    const std::uint64_t remaining = size - std::min(size, place.base);
    return place.length <= remaining && place.length + place.Chunks() * TagSize <= remaining;
}

} // namespace

StreamOpening ReadStreamHeader(PieceSource& source, int level)
{
    StreamOpening opening;
    std::array<std::uint8_t, HeaderSize> bytes{};
    if (source.Size() >= HeaderSize && source.ReadAt(0, bytes))
        opening.state = ParseHeader(bytes, level, opening.header);
    return opening;
}

std::optional<ItemPlace> FirstBlockAsStored(PieceSource& source)
{
    // The heads are stored in the clear: walk them to the first block. A
    // stream of ours has a few heads before its block; a crafted one of
    // millions would cost a read each before any check.
    constexpr int MostHeads = 16;
    const std::uint64_t size = source.Size();
    std::uint64_t at = HeaderSize;
    std::uint32_t item = 0;
    std::array<std::uint8_t, ItemHeadSize> head{};
    for (int heads = 0; heads < MostHeads && at < size && source.ReadAt(at, std::span(head).first(1)); ++heads) {
        if (head[0] == KindInteger) {
            at += IntegerRecordSize;
            continue;
        }
        if ((head[0] != KindText && head[0] != KindBlock) || !source.ReadAt(at, head))
            return std::nullopt;
        const ItemPlace place{head[0], item++, LittleEndian(head.data() + 1, 8), at + ItemHeadSize, {}};
        if (!FitsFrom(place, size))
            return std::nullopt;
        if (place.kind == KindBlock)
            return place;
        at = place.End();
    }
    return std::nullopt;
}

std::optional<BlockAhead> ReadFirstBlockAhead(PieceSource& source, std::uint64_t limit,
                                              const std::function<bool()>& keyed)
{
    const std::optional<ItemPlace> place = FirstBlockAsStored(source);
    BlockAhead ahead;
    if (!place || place->length > limit || !ResizeWithinMemory(ahead.data, place->length))
        return std::nullopt;  // read later, as without reading ahead
    ahead.item = place->item;
    ahead.base = place->base;
    try {
        ahead.tags.reserve(static_cast<std::size_t>(place->Chunks()));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    AdviseHugePages(ahead.data.data(), ahead.data.size());
    // One thread, as the key derivation holds a core; it stops when the key
    // is there, and the rest is read on every core as it is opened.
    for (std::uint64_t c = 0; c < place->Chunks() && !keyed(); ++c) {
        const std::size_t length = place->ChunkLength(c);
        auto& tag = ahead.tags.emplace_back();
        if (!source.ReadAt(place->OffsetOf(c), std::span(ahead.data).subspan(c * ChunkSize, length)) ||
            !source.ReadAt(place->OffsetOf(c) + length, tag)) {
            ahead.tags.pop_back();
            break;
        }
    }
    return ahead;
}

StreamReader::StreamReader(Engine& engine, PieceSource& source, const StreamOpening& opening, const StreamKeys* keys,
                           std::optional<BlockAhead> ahead)
    : engine_(engine), source_(source), size_(source.Size()), ahead_(std::move(ahead))
{
    if (opening.state == HeaderState::Plain)
        return;  // not a stream of ours: integers read 0, items empty
    state_ = State::Unauthentic;
    if (opening.state == HeaderState::Unsound)
        return;
    // A key that could not be made says nothing of the password.
    if (!keys) {
        readFailed_ = true;
        return;
    }
    const auto mac = HeaderMac(engine.primitives, opening.header, *keys);
    passwordAccepted_ =
        EqualInConstantTime(mac, std::span(opening.header.bytes).subspan(HeaderBodySize, HeaderMacSize));
    if (passwordAccepted_) {
        std::copy_n(keys->ItemKey(), itemKey_.size(), itemKey_.data());
        state_ = State::Authentic;
    }
}

bool StreamReader::ReadExactly(std::uint8_t* out, std::size_t size)
{
    if (size > size_ - std::min(size_, position_) || !source_.ReadAt(position_, std::span(out, size)))
        return false;
    position_ += size;
    return true;
}

bool StreamReader::Fail()
{
    state_ = State::Broken;
    return false;
}

void StreamReader::EndItem()
{
    integers_.clear();
    ++item_;
}

std::int32_t StreamReader::ReadInt32()
{
    if (state_ == State::Plain || state_ == State::Broken)
        return 0;
    std::array<std::uint8_t, IntegerRecordSize> record{};
    if (!ReadExactly(record.data(), record.size()) || record[0] != KindInteger) {
        Fail();
        return 0;
    }
    integers_.insert(integers_.end(), record.begin(), record.end());
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(record.data() + 1, 4)));
    // Integers are bound by what follows them: the next item checks them when
    // it is read; integers after the last item read are checked here, against
    // the end record.
    if (state_ == State::Authentic && itemRead_ &&
        !FollowedBySoundRecord(position_, Following::AnyRecord, item_, integers_)) {
        Fail();
        return 0;
    }
    return value;
}

// Reads the next item's head and checks its length against the stream.
// Nothing when the item cannot be read; an item under a header that did not
// authenticate is passed over unread, so later integers still read as stored.
std::optional<ItemPlace> StreamReader::BeginItem(std::uint8_t kind)
{
    if (state_ == State::Plain || state_ == State::Broken)
        return std::nullopt;
    std::array<std::uint8_t, ItemHeadSize> head{};
    if (!ReadExactly(head.data(), head.size()) || head[0] != kind) {
        Fail();
        return std::nullopt;
    }
    ItemPlace place{kind, item_, LittleEndian(head.data() + 1, 8), position_, integers_};
    if (!FitsFrom(place, size_)) {
        Fail();
        return std::nullopt;
    }
    position_ = place.End();
    itemRead_ = true;
    EndItem();
    if (state_ == State::Unauthentic)
        return std::nullopt;
    return place;
}

Text StreamReader::ReadText(std::size_t size)
{
    std::optional<ItemPlace> place = BeginItem(KindText);
    if (!place)
        return {};
    if (place->length != size) {
        Fail();
        return {};
    }
    // The length is bounded by the stream, not by memory: an item larger than
    // what can be held is a read that failed, never the end of the process.
    Bytes out;
    if (!ResizeWithinMemory(out, place->length)) {
        readFailed_ = true;
        Fail();
        return {};
    }
    if (!OpenChunks(*place, 0, place->Chunks(), out.data()) || !EndsSoundly(*place)) {
        Fail();
        return {};
    }
    return Text::fromBytesOf(std::string(out.begin(), out.end()));
}

std::optional<ItemPlace> StreamReader::BeginBlock()
{
    return BeginItem(KindBlock);
}

bool StreamReader::ReadChunks(const ItemPlace& block, std::uint64_t at, std::span<std::uint8_t> out)
{
    const bool toEnd = at + out.size() == block.length;
    if (state_ == State::Broken || at % ChunkSize != 0 || at + out.size() > block.length ||
        (!toEnd && out.size() % ChunkSize != 0))
        return Fail();
    // An empty block still has its one chunk to authenticate.
    const std::uint64_t count = block.length == 0 ? 1 : (out.size() + ChunkSize - 1) / ChunkSize;
    if (!OpenChunks(block, at / ChunkSize, count, out.data()) || (toEnd && !EndsSoundly(block)))
        return Fail();
    return true;
}

std::optional<Bytes> StreamReader::ReadWholeBlock(const ItemPlace& block)
{
    if (state_ == State::Broken)
        return std::nullopt;
    Bytes out;
    std::uint64_t opened = 0;
    if (ahead_ && ahead_->item == block.item && ahead_->base == block.base && ahead_->data.size() == block.length) {
        opened = OpenAhead(block, out);
        if (state_ == State::Broken)
            return std::nullopt;
    } else {
        ahead_.reset();
        // The length is bounded by the stream, not by memory: a block larger
        // than what can be held is a read that failed, never the end of the process.
        if (!ResizeWithinMemory(out, block.length)) {
            readFailed_ = true;
            Fail();
            return std::nullopt;
        }
        AdviseHugePages(out.data(), out.size());
    }
    const std::uint64_t at = std::min<std::uint64_t>(block.length, opened * ChunkSize);
    const bool read = opened == block.Chunks() ? EndsSoundly(block) || Fail()
                                               : ReadChunks(block, at, std::span(out).subspan(at));
    if (!read)
        return std::nullopt;
    return out;
}

// Opens the chunks read ahead into `out`; gives how many.
std::uint64_t StreamReader::OpenAhead(const ItemPlace& block, Bytes& out)
{
    out = std::move(ahead_->data);
    const auto tags = std::move(ahead_->tags);
    ahead_.reset();
    const bool opened = ForChunks(engine_.pool, 0, tags.size(), [&](std::uint64_t c, std::size_t at) {
        std::uint8_t none = 0;
        const Nonce nonce = block.NonceOf(c);
        return Aes256Gcm(engine_.primitives, itemKey_.data())
            .Open(nonce.data(), block.Aad(c), block.length > 0 ? out.data() + at : &none, block.ChunkLength(c),
                  tags[c].data());
    });
    if (!opened)
        Fail();
    return tags.size();
}

// Reads and opens chunks [first, first + count) of `place` into `out`, which
// holds them back to back.
bool StreamReader::OpenChunks(const ItemPlace& place, std::uint64_t first, std::uint64_t count, std::uint8_t* out)
{
    return ForChunks(engine_.pool, first, count, [&](std::uint64_t c, std::size_t at) {
        const std::size_t length = place.ChunkLength(c);
        std::array<std::uint8_t, TagSize> tag{};
        std::uint8_t none = 0;
        std::uint8_t* data = length > 0 ? out + at : &none;
        if (!source_.ReadAt(place.OffsetOf(c), std::span(data, length)) ||
            !source_.ReadAt(place.OffsetOf(c) + length, tag)) {
            readFailed_ = true;
            return false;
        }
        const Nonce nonce = place.NonceOf(c);
        return Aes256Gcm(engine_.primitives, itemKey_.data()).Open(nonce.data(), place.Aad(c), data, length, tag.data());
    });
}

// What follows an item is read as it stands right after the item: the next
// item number, and no integers yet.
bool StreamReader::EndsSoundly(const ItemPlace& item)
{
    return FollowedBySoundRecord(item.End(), Following::AnyRecord, item.item + 1, {});
}

bool StreamReader::AtEnd()
{
    return state_ == State::Authentic && FollowedBySoundRecord(position_, Following::EndOnly, item_, integers_);
}

// An item or a last integer counts only when what follows it is another
// record (unless only the end will do), or the end record closing the stream
// exactly and binding the integers since the last item: a cut-off, extended
// or altered end fails here. The last item read is known only to the caller,
// who asks AtEnd.
bool StreamReader::FollowedBySoundRecord(std::uint64_t at, Following following, std::uint32_t item,
                                         std::span<const std::uint8_t> integers)
{
    std::array<std::uint8_t, ItemHeadSize + TagSize> end{};
    if (at >= size_ || !source_.ReadAt(at, std::span(end).first(1)))
        return false;
    if (end[0] != KindEnd)
        return following == Following::AnyRecord &&
               (end[0] == KindInteger || end[0] == KindText || end[0] == KindBlock);
    if (size_ - at != end.size() || !source_.ReadAt(at, end) || LittleEndian(end.data() + 1, 8) != 0)
        return false;
    const ItemPlace record{KindEnd, item, 0, at + ItemHeadSize, {integers.begin(), integers.end()}};
    const Nonce nonce = record.NonceOf(0);
    std::uint8_t none = 0;
    return Aes256Gcm(engine_.primitives, itemKey_.data()).Open(nonce.data(), record.Aad(0), &none, 0, end.data() + ItemHeadSize);
}

bool BlockPieces::Read(std::span<std::uint8_t> out)
{
    // An empty block still has its one chunk to authenticate.
    if (!opened_ && block_.length == 0) {
        opened_ = true;
        return out.empty() && reader_.ReadChunks(block_, 0, {});
    }
    opened_ = true;
    while (!out.empty()) {
        if (carried_ < carry_.size()) {
            const std::size_t take = std::min(out.size(), carry_.size() - carried_);
            std::copy_n(carry_.begin() + static_cast<std::ptrdiff_t>(carried_), take, out.begin());
            carried_ += take;
            out = out.subspan(take);
            continue;
        }
        const std::uint64_t left = block_.length - next_;
        if (left == 0)
            return false;  // more asked for than the block holds
        const std::size_t chunkLength = static_cast<std::size_t>(std::min<std::uint64_t>(ChunkSize, left));
        if (out.size() >= chunkLength) {
            // Whole chunks straight into the piece.
            const std::size_t take =
                out.size() >= left ? static_cast<std::size_t>(left) : out.size() / ChunkSize * ChunkSize;
            if (!reader_.ReadChunks(block_, next_, out.first(take)))
                return false;
            next_ += take;
            out = out.subspan(take);
        } else {
            carry_.resize(chunkLength);
            carried_ = 0;
            if (!reader_.ReadChunks(block_, next_, carry_))
                return false;
            next_ += chunkLength;
        }
    }
    return true;
}

} // namespace yc::format
