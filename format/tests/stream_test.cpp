#include "format/scrypt.h"
#include "format/stream_reader.h"
#include "format/stream_writer.h"
#include "memory_pieces.h"
#include "test_bytes.h"
#include "test_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

namespace yc::format {
namespace {

using namespace literals;
using testing_support::MemorySink;
using testing_support::MemorySource;
using testing_support::PatternBytes;
using testing_support::TestEngine;

constexpr int Level = 1;
// The lowest cost keeps the tests quick; the delivered cost is a setting.
constexpr ScryptParams Cheap{1, 1, 1};
constexpr std::size_t LogNAt = 13;

StreamHeader HeaderWith(const ScryptParams& params)
{
    Salt salt{};
    salt[0] = 7;
    return StreamHeader::New(Level, params, salt);
}

// The stream `items` write under "pw"; empty when Finish fails.
std::string Written(const std::function<void(StreamWriter&)>& items, const ScryptParams& params = Cheap)
{
    const StreamHeader header = HeaderWith(params);
    StreamKeys keys;
    EXPECT_TRUE(DeriveStreamKeys(TestEngine(), BytesOf(std::string_view("pw")), header, keys));
    MemorySink sink;
    StreamWriter writer(TestEngine(), sink, header, keys);
    items(writer);
    return writer.Finish() ? sink.Bytes() : std::string();
}

std::string Sample(const Bytes& block, const ScryptParams& params = Cheap)
{
    return Written(
        [&](StreamWriter& w) {
            w.WriteInt32(-7);
            w.WriteText("文本"_t);
            w.WriteInt32(42);
            w.WriteBlock(block);
            w.WriteText(""_t);
        },
        params);
}

// A reader over stored bytes, its key derived as the program derives it,
// reading up to `ahead` bytes of the first block ahead meanwhile.
struct Reading {
    explicit Reading(std::string bytes, std::string_view password = "pw", int level = Level, std::uint64_t ahead = 0)
        : source(std::move(bytes)), opening(ReadStreamHeader(source, level))
    {
        if (opening.state == HeaderState::Sound)
            keys.emplace(TestEngine(), BytesOf(password), opening.header);
        std::optional<BlockAhead> early;
        if (keys && ahead > 0)
            early = ReadFirstBlockAhead(source, ahead, [this] { return keys->Done(); });
        reader.emplace(TestEngine(), source, opening, keys ? keys->Keys() : nullptr, std::move(early));
    }

    // The next block whole; empty when it cannot be read.
    Bytes Block()
    {
        const std::optional<ItemPlace> place = reader->BeginBlock();
        std::optional<Bytes> whole = place ? reader->ReadWholeBlock(*place) : std::nullopt;
        return whole ? std::move(*whole) : Bytes{};
    }

    MemorySource source;
    StreamOpening opening;
    std::optional<KeyDerivation> keys;
    std::optional<StreamReader> reader;
};

TEST(Stream, ItemsReadBackInOrderAcrossChunkSizes)
{
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, ChunkSize - 1, ChunkSize, ChunkSize + 1,
                             2 * ChunkSize + 3, 9 * ChunkSize + 5}) {
        const Bytes block = PatternBytes(size, 5);
        Reading r(Sample(block));
        EXPECT_TRUE(r.reader->PasswordAccepted());
        EXPECT_EQ(r.reader->ReadInt32(), -7);
        EXPECT_EQ(r.reader->ReadText(4), "文本"_t);
        EXPECT_EQ(r.reader->ReadInt32(), 42);
        EXPECT_TRUE(r.Block() == block) << size;
        EXPECT_EQ(r.reader->ReadText(0), ""_t);
        EXPECT_TRUE(r.reader->AtEnd()) << size;
        EXPECT_EQ(r.reader->ReadInt32(), 0) << "past the end";
    }
}

// A block read in pieces of any size gives the same bytes as read whole, and a
// fresh reading of it gives them again.
TEST(Stream, ABlockReadsTheSameInPiecesOfAnySize)
{
    const Bytes block = PatternBytes(3 * ChunkSize + 11, 3);
    Reading r(Sample(block));
    r.reader->ReadInt32();
    r.reader->ReadText(4);
    r.reader->ReadInt32();
    const std::optional<ItemPlace> place = r.reader->BeginBlock();
    ASSERT_TRUE(place);
    for (std::size_t piece : {std::size_t{1000}, ChunkSize - 1, ChunkSize, 2 * ChunkSize + 1, block.size()}) {
        BlockPieces pieces(*r.reader, *place);
        Bytes read(block.size());
        for (std::size_t at = 0; at < read.size(); at += piece)
            ASSERT_TRUE(pieces.Read(std::span(read).subspan(at, std::min(piece, read.size() - at)))) << piece;
        EXPECT_TRUE(read == block) << piece;
        EXPECT_FALSE(pieces.Read(std::span(read).first(1))) << "past the block";
    }
    EXPECT_EQ(r.reader->ReadText(0), ""_t);
    EXPECT_TRUE(r.reader->AtEnd());
}

// Chunk ranges stand alone: any order, any thread; a range that does not start
// on a chunk or stops inside one is refused.
TEST(Stream, ChunkRangesReadInAnyOrderAndMisplacedOnesAreRefused)
{
    const Bytes block = PatternBytes(3 * ChunkSize + 11, 4);
    const std::string stored = Written([&](StreamWriter& w) { w.WriteBlock(block); });
    for (int misplaced = 0; misplaced < 3; ++misplaced) {
        Reading r(stored);
        const std::optional<ItemPlace> place = r.reader->BeginBlock();
        ASSERT_TRUE(place);
        Bytes read(block.size());
        const auto range = [&](std::uint64_t at, std::size_t size) {
            return r.reader->ReadChunks(*place, at, std::span(read).subspan(static_cast<std::size_t>(at), size));
        };
        if (misplaced == 1) {
            EXPECT_FALSE(range(1, ChunkSize));
            continue;
        }
        if (misplaced == 2) {
            EXPECT_FALSE(range(0, ChunkSize + 1));
            continue;
        }
        EXPECT_TRUE(range(3 * ChunkSize, 11));
        EXPECT_TRUE(range(ChunkSize, 2 * ChunkSize));
        EXPECT_TRUE(range(0, ChunkSize));
        EXPECT_TRUE(read == block);
        EXPECT_TRUE(r.reader->AtEnd());
    }
}

TEST(Stream, AWrongPasswordGivesIntegersAsStoredAndEmptyItems)
{
    const std::string stored = Sample(PatternBytes(100));
    for (std::string_view password : {"PW", "", "pw "}) {
        Reading r(stored, password);
        EXPECT_FALSE(r.reader->PasswordAccepted());
        EXPECT_FALSE(r.reader->ReadFailed());
        EXPECT_EQ(r.reader->ReadInt32(), -7);
        EXPECT_EQ(r.reader->ReadText(4), ""_t);
        EXPECT_EQ(r.reader->ReadInt32(), 42);
        EXPECT_TRUE(r.Block().empty());
    }
}

TEST(Stream, AnotherLevelDoesNotAuthenticate)
{
    Reading r(Sample(PatternBytes(10)), "pw", Level + 1);
    EXPECT_EQ(r.opening.state, HeaderState::Unsound);
    EXPECT_EQ(r.reader->ReadInt32(), -7);
    EXPECT_EQ(r.reader->ReadText(4), ""_t);
}

// Without its key nothing authenticates, and the reader says the read failed:
// that is no word on the password.
TEST(Stream, KeysThatCouldNotBeMadeAreAFailedRead)
{
    MemorySource source(Sample(PatternBytes(10)));
    const StreamOpening opening = ReadStreamHeader(source, Level);
    StreamReader reader(TestEngine(), source, opening, nullptr);
    EXPECT_EQ(reader.ReadInt32(), -7);
    EXPECT_EQ(reader.ReadText(4), ""_t);
    EXPECT_TRUE(reader.ReadFailed());
    EXPECT_FALSE(reader.PasswordAccepted());
}

// Keys forgotten once a writer or reader holds what it needs: none is given
// out again, and a reader made before goes on reading.
TEST(Stream, KeysForgottenAreWipedAndTheReaderGoesOn)
{
    MemorySource source(Sample(PatternBytes(10)));
    const StreamOpening opening = ReadStreamHeader(source, Level);
    KeyDerivation keys(TestEngine(), BytesOf(std::string_view("pw")), opening.header);
    const StreamKeys* derived = keys.Keys();
    ASSERT_TRUE(derived);
    StreamReader reader(TestEngine(), source, opening, derived);
    keys.Forget();
    EXPECT_EQ(keys.Keys(), nullptr);
    EXPECT_TRUE(std::all_of(derived->material.bytes.begin(), derived->material.bytes.end(),
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(reader.ReadInt32(), -7);
    EXPECT_EQ(reader.ReadText(4), "文本"_t);
}

TEST(Stream, AnAlteredIntegerFailsTheNextItemAndAllAfter)
{
    std::string stored = Sample(PatternBytes(10));
    stored[HeaderSize + 1] ^= 0x01;  // the first integer's value
    Reading r(stored);
    EXPECT_EQ(r.reader->ReadInt32(), -7 ^ 0x01);
    EXPECT_EQ(r.reader->ReadText(4), ""_t);
    EXPECT_EQ(r.reader->ReadInt32(), 0);
    EXPECT_TRUE(r.Block().empty());
}

TEST(Stream, PlainAndShortStreamsReadAsZeroAndEmpty)
{
    for (const std::string& content : {std::string(), std::string("plain text, long enough to fill a header. "
                                                                 "plain text, long enough to fill a header."),
                                       std::string("\x89YCPS\r\n\x1a", 8)}) {
        Reading r(content);
        EXPECT_EQ(r.opening.state, HeaderState::Plain);
        EXPECT_EQ(r.reader->ReadInt32(), 0);
        EXPECT_EQ(r.reader->ReadText(32), ""_t);
        EXPECT_TRUE(r.Block().empty());
        EXPECT_FALSE(r.reader->ReadFailed());
    }
}

// No stream can be written that no reader would accept: its key is refused.
TEST(Stream, KeysForCostsNoReaderWouldAcceptAreRefused)
{
    StreamKeys keys;
    EXPECT_FALSE(DeriveStreamKeys(TestEngine(), BytesOf(std::string_view("pw")), HeaderWith({40, 1u << 30, 1}), keys));
    EXPECT_FALSE(DeriveStreamKeys(TestEngine(), BytesOf(std::string_view("pw")), HeaderWith({23, 8, 1}), keys));
}

// A crafted header or length ends at once in its outcome: no scrypt of minutes,
// no allocation of what the stream claims.
TEST(Stream, CraftedFiguresAreBoundedByTheReader)
{
    const std::string good = Sample(PatternBytes(10));
    std::string absurdCost = good;
    absurdCost[LogNAt] = 60;
    absurdCost[LogNAt + 1] = '\xff';
    absurdCost[LogNAt + 4] = '\x7f';
    Reading cost(absurdCost);
    EXPECT_EQ(cost.opening.state, HeaderState::Unsound);
    EXPECT_EQ(cost.reader->ReadInt32(), -7);
    EXPECT_EQ(cost.reader->ReadText(4), ""_t);

    // The first text's length field claims 2^62 bytes.
    std::string huge = good;
    huge[HeaderSize + 5 + 1 + 7] = 0x40;
    Reading claims(huge);
    EXPECT_EQ(claims.reader->ReadInt32(), -7);
    EXPECT_EQ(claims.reader->ReadText(4), ""_t);
    EXPECT_EQ(claims.reader->ReadInt32(), 0);

    // A text read with another width than written reads empty.
    Reading width(good);
    EXPECT_EQ(width.reader->ReadInt32(), -7);
    EXPECT_EQ(width.reader->ReadText(1u << 30), ""_t);
}

// Reading ahead walks the heads stored in the clear before any check: a crafted
// stream of a million of them does not get a read for each.
TEST(Stream, ReadingAheadWalksOnlyAFewHeads)
{
    MemorySource crafted(Sample(PatternBytes(10)).substr(0, HeaderSize) + std::string(5 << 20, 'I'));
    EXPECT_FALSE(ReadFirstBlockAhead(crafted, std::uint64_t{1} << 30, [] { return false; }));
    EXPECT_LT(crafted.reads, 100u);
}

// A cut or extended stream, or an end record altered or put after forged
// records, fails the last item or the check that the stream ends after it.
TEST(Stream, CutOrExtendedStreamsFailTheLastItem)
{
    const std::string good = Written([](StreamWriter& w) {
        w.WriteInt32(1);
        w.WriteBlock(PatternBytes(3000));
    });
    const std::string withoutEnd = good.substr(0, good.size() - 25);
    std::string endAsInteger = good, endAsBlock = good;
    endAsInteger[withoutEnd.size()] = 'I';
    endAsBlock[withoutEnd.size()] = 'B';
    for (const std::string& variant :
         {good.substr(0, good.size() - 1), withoutEnd, good.substr(0, good.size() - 26), good + '\0', good + "E",
          endAsInteger, endAsBlock, withoutEnd + "I1234" + good.substr(withoutEnd.size()),
          withoutEnd + 'B' + std::string(8, '\0') + std::string(16, 'x'), withoutEnd + 'T' + std::string(64, 'x')}) {
        Reading r(variant);
        EXPECT_EQ(r.reader->ReadInt32(), 1);
        const bool read = !r.Block().empty();
        EXPECT_FALSE(read && r.reader->AtEnd()) << variant.size() << " of " << good.size();
    }
    Reading r(good);
    EXPECT_EQ(r.reader->ReadInt32(), 1);
    EXPECT_FALSE(r.Block().empty());
    EXPECT_TRUE(r.reader->AtEnd());
}

// The end record binds the integers after the last item: one changed or cut
// off reads as a failure, never as a value.
TEST(Stream, IntegersAfterTheLastItemAreBoundByTheEnd)
{
    const std::string good = Written([](StreamWriter& w) {
        w.WriteBlock(PatternBytes(100));
        w.WriteInt32(5);
        w.WriteInt32(6);
    });
    constexpr std::size_t EndRecord = 1 + 8 + 16;
    std::string changed = good;
    changed[good.size() - EndRecord - 4] ^= 0x01;  // the last integer's value
    const struct {
        std::string bytes;
        std::int32_t first, second;
    } cases[] = {{good, 5, 6},
                 {changed, 5, 0},
                 {good.substr(0, good.size() - EndRecord), 5, 0},
                 {good.substr(0, good.size() - EndRecord - 5), 0, 0}};
    for (const auto& c : cases) {
        Reading r(c.bytes);
        EXPECT_TRUE(r.Block() == PatternBytes(100)) << c.bytes.size();
        EXPECT_EQ(r.reader->ReadInt32(), c.first) << c.bytes.size();
        EXPECT_EQ(r.reader->ReadInt32(), c.second) << c.bytes.size();
        EXPECT_EQ(r.reader->AtEnd(), c.bytes == good) << c.bytes.size();
    }
}

// An item or integer while a block is written in pieces would share the block's
// nonces: the stream fails.
TEST(Stream, ItemsInsideABlockInPiecesFailTheStream)
{
    const std::function<void(StreamWriter&)> intruders[] = {
        [](StreamWriter& w) { w.WriteText("hello"_t); },
        [](StreamWriter& w) { w.WriteInt32(1); },
        [](StreamWriter& w) { w.WriteBlock(PatternBytes(5)); },
    };
    for (const auto& intrude : intruders) {
        bool pieceWritten = true;
        const std::string stored = Written([&](StreamWriter& w) {
            Bytes block = PatternBytes(100);
            w.BeginBlock(block.size());
            intrude(w);
            pieceWritten = w.WritePiece(block);
        });
        EXPECT_FALSE(pieceWritten);
        EXPECT_TRUE(stored.empty());
    }
}

// Pieces of any size make the same stream as the block written whole.
TEST(Stream, ABlockWrittenInPiecesIsTheBlockWrittenWhole)
{
    const Bytes block = PatternBytes(2 * ChunkSize + 100, 6);
    const std::string whole = Written([&](StreamWriter& w) { w.WriteBlock(block); });
    for (std::size_t piece : {std::size_t{7}, ChunkSize, ChunkSize + 3, block.size()}) {
        const std::string inPieces = Written([&](StreamWriter& w) {
            Bytes scratch = block;
            w.BeginBlock(block.size());
            for (std::size_t at = 0; at < scratch.size(); at += piece)
                w.WritePiece(std::span(scratch).subspan(at, std::min(piece, scratch.size() - at)));
        });
        EXPECT_EQ(inPieces, whole) << piece;
    }
}

// A reserved text is sealed whole when filled in, however many chunks it takes;
// one left unfilled fails the stream.
TEST(Stream, AReservedTextOfSeveralChunksReadsBack)
{
    const std::string text(2 * ChunkSize + 1, 'x');
    Reading r(Written([&](StreamWriter& w) {
        w.ReserveText(text.size());
        w.WriteBlock(PatternBytes(10));
        w.FillReservedText(Text::fromBytesOf(text));
    }));
    EXPECT_EQ(r.reader->ReadText(text.size()).bytes(), text);
    EXPECT_TRUE(r.Block() == PatternBytes(10));
    EXPECT_TRUE(Written([](StreamWriter& w) { w.ReserveText(32); }).empty());
}

// A sink that runs out of room fails the stream, and Finish tells.
TEST(Stream, AFullSinkFailsTheStream)
{
    const StreamHeader header = HeaderWith(Cheap);
    StreamKeys keys;
    ASSERT_TRUE(DeriveStreamKeys(TestEngine(), BytesOf(std::string_view("pw")), header, keys));
    MemorySink sink(64 * 1024);
    StreamWriter writer(TestEngine(), sink, header, keys);
    writer.WriteInt32(1);
    writer.WriteBlock(PatternBytes(ChunkSize));
    EXPECT_FALSE(writer.Finish());
    EXPECT_FALSE(writer.Finish()) << "once only";
}

// What a reader makes of the sample stream: every item, or where it stopped.
std::string ReadSample(const std::string& stored, std::string_view password, std::uint64_t ahead, const Bytes& block)
{
    Reading r(stored, password, Level, ahead);
    std::string seen = std::to_string(r.reader->ReadInt32());
    seen += " " + r.reader->ReadText(4).bytes();
    seen += " " + std::to_string(r.reader->ReadInt32());
    const std::optional<ItemPlace> place = r.reader->BeginBlock();
    if (!place)
        return seen + " no block";
    std::optional<Bytes> whole = r.reader->ReadWholeBlock(*place);
    if (!whole)
        return seen + " block refused";
    seen += *whole == block ? " block" : " another block";
    seen += " [" + r.reader->ReadText(0).bytes() + "]";
    return seen + " " + std::to_string(r.reader->ReadInt32());
}

// Reading ahead while the key is derived changes no outcome: sound, wrong
// password, a changed stored byte or tag, a cut stream; with and without room.
TEST(Stream, ReadingAheadWhileKeyingChangesNoOutcome)
{
    const Bytes block = PatternBytes(3 * ChunkSize + 7, 9);
    // Long enough to read ahead beside it.
    const std::string sound = Sample(block, {14, 8, 1});
    // Header, -7, the text (head, 6 bytes, tag), 42, the block's head.
    const std::size_t blockAt = HeaderSize + 5 + 9 + 6 + 16 + 5 + 9;
    struct Case {
        const char* name;
        std::string stored;
        std::string_view password;
    };
    std::vector<Case> cases = {{"sound", sound, "pw"}, {"wrong password", sound, "pW"}};
    for (std::size_t at : {blockAt + 10, blockAt + ChunkSize + 3, blockAt + 2 * (ChunkSize + 16)}) {
        std::string changed = sound;
        changed[at] = static_cast<char>(changed[at] ^ 1);
        cases.push_back({"changed byte", changed, "pw"});
    }
    cases.push_back({"cut in the block", sound.substr(0, blockAt + ChunkSize), "pw"});
    for (const Case& c : cases) {
        const std::string plain = ReadSample(c.stored, c.password, 0, block);
        EXPECT_EQ(plain.ends_with(" block [] 0"), std::string(c.name) == "sound") << c.name << ": " << plain;
        for (std::uint64_t room : {std::uint64_t{1}, std::uint64_t{block.size()}, std::uint64_t{1} << 40})
            EXPECT_EQ(ReadSample(c.stored, c.password, room, block), plain) << c.name << ", " << room;
    }
    EXPECT_EQ(ReadSample(sound, "pw", block.size(), block), "-7 " + "文本"_t.bytes() + " 42 block [] 0");
}

} // namespace
} // namespace yc::format
