/*
 * Writes protected streams into a scratch folder, then reads them back whole, altered, cut or
 * under another password. Items must be read in the order they were written. Integers lie in the
 * clear, while texts and blocks are authenticated, and a failed check shows as an empty item or a
 * zero rather than an error. An end record closes the stream and covers the integers after the
 * last item. A written file takes its place only when CloseStream succeeds, which the tests check
 * by comparing the folder's contents.
 */
#include "format/openssl_crypto_services.h"
#include "format/protected_stream.h"
#include "platform/posix/tests/scratch_folder.h"
#include "test_bytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace yc {
namespace {

using namespace literals;
using testing_support::FileSizeLimit;
using testing_support::PatternBytes;
using testing_support::ScratchFolder;

// Writer and reader must name the same level, or the items do not authenticate.
constexpr int Level = 1;
// The lowest cost keeps the tests quick; the delivered cost is a setting.
OpenSslCryptoServices Services() { return OpenSslCryptoServices({1, 1, 1}, 1000); }

// Header: signature 8, version 1, level 4, logN 1, r 4, p 4, salt 16, MAC 32.
constexpr std::size_t HeaderSize = 70;
// Follows 8 bytes of signature, 1 of version and 4 of level. The r field is then at 14 to 17.
constexpr std::size_t LogNAt = 13;

// Writes the items most tests here read back: -7, a text, 42, the block and an empty text. Tests
// that patch the file count their offsets from this order, so a change here moves them all.
void WriteSample(CryptoServices& crypto, const Text& path, const Text& password, const Bytes& block)
{
    auto stream = crypto.OpenProtected(path, StreamMode::WriteNew, password, Level);
    ASSERT_TRUE(stream);
    stream->WriteInt32(-7);
    stream->WriteText("文本"_t);
    stream->WriteInt32(42);
    stream->WriteBlock(block);
    stream->WriteText(""_t);
    ASSERT_TRUE(stream->CloseStream());
}

TEST(ProtectedStream, ItemsReadBackInOrderAcrossChunkSizes)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    const std::size_t chunk = crypto::ChunkSize;
    // Sizes on both sides of a chunk's end, plus an empty block and one of ten chunks, the last
    // with 5 bytes.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, chunk - 1, chunk, chunk + 1, 2 * chunk + 3, 9 * chunk + 5}) {
        const Bytes block = PatternBytes(size, 5);
        WriteSample(crypto, folder.text("s"), "pw"_t, block);
        auto stream = crypto.OpenProtected(folder.text("s"), StreamMode::Read, "pw"_t, Level);
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->ReadInt32(), -7);
        // The width asked for is 4, though the text takes 6 bytes in the file.
        EXPECT_EQ(stream->ReadText(4), "文本"_t);
        EXPECT_EQ(stream->ReadInt32(), 42);
        EXPECT_TRUE(stream->ReadBlock() == block) << size;
        EXPECT_EQ(stream->ReadText(0), ""_t);
        EXPECT_EQ(stream->ReadInt32(), 0) << "past the end";
        EXPECT_TRUE(stream->CloseStream());
    }
}

TEST(ProtectedStream, WrongPasswordGivesIntegersAsStoredAndEmptyItems)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    WriteSample(crypto, folder.text("s"), "pw"_t, PatternBytes(100));
    // Near misses: another case, nothing, and a blank at the end. None may be taken for the right
    // password.
    for (const Text& password : {"PW"_t, ""_t, "pw "_t}) {
        auto stream = crypto.OpenProtected(folder.text("s"), StreamMode::Read, password, Level);
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->ReadInt32(), -7);
        EXPECT_EQ(stream->ReadText(4), ""_t);
        // A wrong password does not stop the walk through the file: the integer behind the refused
        // text still comes as stored. After an altered integer, in a test below, it reads as 0.
        EXPECT_EQ(stream->ReadInt32(), 42);
        EXPECT_TRUE(stream->ReadBlock().empty());
    }
}

TEST(ProtectedStream, AnotherLevelDoesNotAuthenticate)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    WriteSample(crypto, folder.text("s"), "pw"_t, PatternBytes(10));
    // The stream still opens under another level; the mismatch shows at the first authenticated
    // item.
    auto stream = crypto.OpenProtected(folder.text("s"), StreamMode::Read, "pw"_t, Level + 1);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->ReadInt32(), -7);
    EXPECT_EQ(stream->ReadText(4), ""_t);
}

TEST(ProtectedStream, AlteredIntegerFailsTheNextItemAndAllAfter)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    WriteSample(crypto, folder.text("s"), "pw"_t, PatternBytes(10));
    std::string bytes = folder.get("s");
    // One byte past the header is the record's type, then comes the value with its lowest byte
    // first. 0xF9 becomes 0xF8, so -7 reads as -8.
    bytes[HeaderSize + 1] ^= 0x01;  // the first integer's value
    folder.put("s", bytes);
    auto stream = crypto.OpenProtected(folder.text("s"), StreamMode::Read, "pw"_t, Level);
    // The changed value is handed out, because an integer in front of an item is checked only with
    // that item. A caller must not act on it before the next item has been read.
    EXPECT_EQ(stream->ReadInt32(), -7 ^ 0x01);
    EXPECT_EQ(stream->ReadText(4), ""_t);
    EXPECT_EQ(stream->ReadInt32(), 0);
    EXPECT_TRUE(stream->ReadBlock().empty());
}

TEST(ProtectedStream, PlainAndEmptyFilesReadAsZeroAndEmpty)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    // Nothing at all, 83 characters of text that outrun the 70-byte header, and 8 bytes that stop
    // far short of it. Each opens as a stream, and its items read as zero or empty.
    for (const std::string& content : {std::string(), std::string("plain text, long enough to fill a header. "
                                                                 "plain text, long enough to fill a header."),
                                       std::string("\x89YCPS\r\n\x1a", 8)}) {
        folder.put("p", content);
        auto stream = crypto.OpenProtected(folder.text("p"), StreamMode::Read, "pw"_t, Level);
        ASSERT_TRUE(stream) << content;
        EXPECT_EQ(stream->ReadInt32(), 0);
        EXPECT_EQ(stream->ReadText(32), ""_t);
        EXPECT_TRUE(stream->ReadBlock().empty());
        EXPECT_TRUE(stream->CloseStream());
    }
}

TEST(ProtectedStream, OpenFailsForWhatIsNoFile)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    folder.makeFolder("dir");
    EXPECT_FALSE(crypto.OpenProtected(folder.text("dir"), StreamMode::Read, "pw"_t, Level));
    EXPECT_FALSE(crypto.OpenProtected(folder.text("missing"), StreamMode::Read, "pw"_t, Level));
    EXPECT_FALSE(crypto.OpenProtected(""_t, StreamMode::Read, "pw"_t, Level));
    EXPECT_FALSE(crypto.OpenProtected(folder.text("missing/out"), StreamMode::WriteNew, "pw"_t, Level));
    EXPECT_FALSE(crypto.OpenProtected(folder.text("dir"), StreamMode::WriteNew, "pw"_t, Level));
    folder.put("file", "x");
    EXPECT_FALSE(crypto.OpenProtected(folder.text("file/out"), StreamMode::WriteNew, "pw"_t, Level));
    // Only "dir" and "file" remain, so the refused writes left no output and no temporary file.
    EXPECT_EQ(folder.snapshot().size(), 2u) << "nothing left behind";
}

TEST(ProtectedStream, WriterRefusesCostsNoReaderWouldAccept)
{
    ScratchFolder folder;
    // A table of 128 * 2^30 * 2^40 bytes could never be made. The refusal comes at opening, before
    // a file is created.
    OpenSslCryptoServices absurd({40, 1u << 30, 1}, 1000);
    EXPECT_FALSE(absurd.OpenProtected(folder.text("s"), StreamMode::WriteNew, "pw"_t, Level));
    EXPECT_TRUE(folder.snapshot().empty());
}

// A crafted header or length ends at once in its outcome: no scrypt of minutes,
// no allocation of what the file claims.
TEST(ProtectedStream, CraftedFiguresAreBoundedByTheReader)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    WriteSample(crypto, folder.text("s"), "pw"_t, PatternBytes(10));
    const std::string good = folder.get("s");

    std::string absurdCost = good;
    absurdCost[LogNAt] = 60;
    // These are the first and last bytes of the r field, so r is huge whichever end comes first.
    absurdCost[LogNAt + 1] = '\xff';
    absurdCost[LogNAt + 4] = '\x7f';
    folder.put("cost", absurdCost);
    auto stream = crypto.OpenProtected(folder.text("cost"), StreamMode::Read, "pw"_t, Level);
    // The integer needs no key and is still read; the text, which needs one, is refused.
    EXPECT_EQ(stream->ReadInt32(), -7);
    EXPECT_EQ(stream->ReadText(4), ""_t);

    // The first text's length field claims 2^62 bytes.
    std::string huge = good;
    // Past the header, the first integer's 5 bytes and the text's type byte, this is the last of 8
    // length bytes. The lowest comes first, so 0x40 here adds 0x40 * 2^56 = 2^62.
    huge[HeaderSize + 5 + 1 + 7] = 0x40;
    folder.put("huge", huge);
    stream = crypto.OpenProtected(folder.text("huge"), StreamMode::Read, "pw"_t, Level);
    EXPECT_EQ(stream->ReadInt32(), -7);
    EXPECT_EQ(stream->ReadText(4), ""_t);
    EXPECT_EQ(stream->ReadInt32(), 0);

    // A text read with another width than written reads empty.
    stream = crypto.OpenProtected(folder.text("s"), StreamMode::Read, "pw"_t, Level);
    EXPECT_EQ(stream->ReadInt32(), -7);
    // The width is the caller's figure. One that does not match the stored text gives an empty
    // text, even one as large as this.
    EXPECT_EQ(stream->ReadText(1u << 30), ""_t);
}

// Read calls this process has made so far.
std::uint64_t ReadCalls()
{
    // Linux lists the process's counters here as a name and a number on each line; syscr counts
    // read calls. If the file cannot be read the result is 0, which the caller has to rule out
    // before it trusts a difference.
    std::ifstream io("/proc/self/io");
    std::string field;
    std::uint64_t count = 0;
    while (io >> field >> count)
        if (field == "syscr:")
            return count;
    return 0;
}

// Reading ahead walks the heads stored in the clear before any check: a crafted
// file of a million of them does not get a read for each.
TEST(ProtectedStream, ReadingAheadWalksOnlyAFewHeads)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    WriteSample(crypto, folder.text("s"), "pw"_t, PatternBytes(10));
    folder.put("crafted", folder.get("s").substr(0, HeaderSize) + std::string(5 << 20, 'I'));
    auto stream = crypto.OpenProtected(folder.text("crafted"), StreamMode::Read, "pw"_t, Level);
    ASSERT_TRUE(stream);
    const std::uint64_t before = ReadCalls();
    ASSERT_GT(before, 0u);
    // The room offered is far more than the file holds, so it is not what ends the walk.
    stream->ReadAheadWhileKeying(std::uint64_t{1} << 30);
    // The difference includes the reads of the counter file itself, so the bound leaves slack. One
    // read for each head would exceed it ten thousand times over.
    EXPECT_LT(ReadCalls() - before, 100u);
}

// A cut or extended file, or an end record altered or put after forged records,
// fails the last item or the check that the stream ends after it.
TEST(ProtectedStream, CutOrExtendedFilesFailTheLastItem)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    auto writer = crypto.OpenProtected(folder.text("s"), StreamMode::WriteNew, "pw"_t, Level);
    writer->WriteInt32(1);
    writer->WriteBlock(PatternBytes(3000));
    ASSERT_TRUE(writer->CloseStream());
    const std::string good = folder.get("s");
    // The end record takes 25 bytes: a type byte, 8 bytes and a 16-byte tag.
    const std::string withoutEnd = good.substr(0, good.size() - 25);
    std::string endAsInteger = good, endAsBlock = good;
    // Only the type byte changes; the end record's other bytes stay, now to be parsed as another
    // kind of record.
    endAsInteger[withoutEnd.size()] = 'I';
    endAsBlock[withoutEnd.size()] = 'B';
    // Three cuts: inside the end record, just before it, and one byte into the block's own tag.
    // Two files have a byte too many, two have the end's type changed, and one has a forged
    // integer before a sound end. The last two put a forged empty block or a forged text where the
    // end should be.
    for (const std::string& variant :
         {good.substr(0, good.size() - 1), withoutEnd, good.substr(0, good.size() - 26), good + '\0', good + "E",
          endAsInteger, endAsBlock, withoutEnd + "I1234" + good.substr(withoutEnd.size()),
          withoutEnd + 'B' + std::string(8, '\0') + std::string(16, 'x'), withoutEnd + 'T' + std::string(64, 'x')}) {
        folder.put("v", variant);
        auto stream = crypto.OpenProtected(folder.text("v"), StreamMode::Read, "pw"_t, Level);
        EXPECT_EQ(stream->ReadInt32(), 1);
        const bool read = !stream->ReadBlock().empty();
        // Either sign is enough. A damaged end can leave the block readable, so a caller must also
        // ask AtEnd before it takes the stream as complete.
        EXPECT_FALSE(read && stream->AtEnd()) << variant.size() << " of " << good.size();
    }
    // The untouched file must pass both checks, or the loop above would also be satisfied by a
    // reader that refuses everything.
    auto stream = crypto.OpenProtected(folder.text("s"), StreamMode::Read, "pw"_t, Level);
    EXPECT_EQ(stream->ReadInt32(), 1);
    EXPECT_FALSE(stream->ReadBlock().empty());
    EXPECT_TRUE(stream->AtEnd());
}

// The end record binds the integers after the last item: one changed or cut
// off reads as a failure, never as a value.
TEST(ProtectedStream, IntegersAfterTheLastItemAreBoundByTheEnd)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    auto writer = crypto.OpenProtected(folder.text("s"), StreamMode::WriteNew, "pw"_t, Level);
    writer->WriteBlock(PatternBytes(100));
    writer->WriteInt32(5);
    writer->WriteInt32(6);
    ASSERT_TRUE(writer->CloseStream());
    const std::string good = folder.get("s");
    constexpr std::size_t EndRecord = 1 + 8 + 16;
    std::string changed = good;
    // The last integer record is a type byte and 4 bytes of value, so 4 bytes before the end
    // record is the value's lowest byte. It turns 6 into 7, and the reader must give 0, not 7.
    changed[good.size() - EndRecord - 4] ^= 0x01;  // the last integer's value
    const struct {
        std::string bytes;
        std::int32_t first, second;
    } cases[] = {{good, 5, 6},
                 {changed, 5, 0},
                 {good.substr(0, good.size() - EndRecord), 5, 0},
                 {good.substr(0, good.size() - EndRecord - 5), 0, 0}};
    // The integer next to the end is the one withheld. Without the end record 5 still comes and 6
    // reads as 0; with the record of 6 cut off as well, 5 is the last one and reads as 0 too.
    for (const auto& c : cases) {
        folder.put("v", c.bytes);
        auto stream = crypto.OpenProtected(folder.text("v"), StreamMode::Read, "pw"_t, Level);
        EXPECT_TRUE(stream->ReadBlock() == PatternBytes(100)) << c.bytes.size();
        EXPECT_EQ(stream->ReadInt32(), c.first) << c.bytes.size();
        EXPECT_EQ(stream->ReadInt32(), c.second) << c.bytes.size();
        EXPECT_EQ(stream->AtEnd(), c.bytes == good) << c.bytes.size();
    }
}

// Every block read in pieces is checked at its end as the first one is: the
// reading moves past it, and a cut file fails.
TEST(ProtectedStream, EveryBlockReadInPiecesEndsLikeTheFirst)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    const Bytes first = PatternBytes(3000, 1), second = PatternBytes(crypto::ChunkSize + 5, 2);
    auto writer = crypto.OpenProtected(folder.text("s"), StreamMode::WriteNew, "pw"_t, Level);
    writer->WriteBlock(first);
    writer->WriteBlock(second);
    writer->WriteInt32(77);
    ASSERT_TRUE(writer->CloseStream());
    const std::string good = folder.get("s");
    // The second file loses the end record's 25 bytes and the 5 of the integer 77, so it stops
    // exactly behind the second block. That block's bytes are all there, yet its last piece must
    // be refused.
    for (const std::string& bytes : {good, good.substr(0, good.size() - 25 - 5)}) {
        folder.put("v", bytes);
        auto stream = crypto.OpenProtected(folder.text("v"), StreamMode::Read, "pw"_t, Level);
        Bytes read1(first.size()), read2(second.size());
        ASSERT_TRUE(stream->BeginReadBlock());
        ASSERT_TRUE(stream->ReadPiece(read1));
        // Succeeds only if the last piece of the first block has moved the reading past that
        // block's end.
        ASSERT_TRUE(stream->BeginReadBlock());
        const bool whole = bytes.size() == good.size();
        EXPECT_EQ(stream->ReadPiece(read2), whole);
        EXPECT_EQ(stream->ReadInt32(), whole ? 77 : 0);
    }
}

// An item or integer while a block is written in pieces would share the block's
// nonces: the stream fails and nothing is put in place.
TEST(ProtectedStream, ItemsInsideABlockInPiecesFailTheStream)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    // One for each kind of write that could come between BeginBlock and the block's bytes.
    const std::function<void(ProtectedStream&)> intruders[] = {
        [](ProtectedStream& s) { s.WriteText("hello"_t); },
        [](ProtectedStream& s) { s.WriteInt32(1); },
        [](ProtectedStream& s) { s.WriteBlock(PatternBytes(5)); },
    };
    for (const auto& intrude : intruders) {
        auto writer = crypto.OpenProtected(folder.text("s"), StreamMode::WriteNew, "pw"_t, Level);
        Bytes block = PatternBytes(100);
        writer->BeginBlock(block.size());
        intrude(*writer);
        // The block's own bytes are refused once something has come between, though their count
        // matches what BeginBlock was told.
        EXPECT_FALSE(writer->WritePiece(block));
        EXPECT_FALSE(writer->CloseStream());
        // Checked while the writer still exists: the failed close has already removed its
        // temporary file.
        EXPECT_TRUE(folder.snapshot().empty());
    }
}

// A reserved text is sealed whole when filled in, however many chunks it takes.
TEST(ProtectedStream, AReservedTextOfSeveralChunksReadsBack)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    // One byte more than two chunks, so the text is sealed in three.
    const std::string text(2 * crypto::ChunkSize + 1, 'x');
    auto writer = crypto.OpenProtected(folder.text("s"), StreamMode::WriteNew, "pw"_t, Level);
    // Holds the text's place in front of the block, with its size fixed now. The content may
    // follow after later items, but it must be filled in before the stream is closed, and the
    // reader meets it first.
    writer->ReserveText(text.size());
    writer->WriteBlock(PatternBytes(10));
    writer->FillReservedText(Text::fromBytesOf(text));
    ASSERT_TRUE(writer->CloseStream());
    auto stream = crypto.OpenProtected(folder.text("s"), StreamMode::Read, "pw"_t, Level);
    EXPECT_EQ(stream->ReadText(text.size()).bytes(), text);
    EXPECT_TRUE(stream->ReadBlock() == PatternBytes(10));
}

TEST(ProtectedStream, FailedWriteLeavesTheTargetAsItWasAndNoTemporaryFile)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    folder.put("target", "old content");
    const auto before = folder.snapshot();
    {
        // Stands in for a disk that fills up while the block is written. Its scope ends before the
        // folder is compared, so the limit does not reach the rest of the test.
        FileSizeLimit limit(64 * 1024);
        auto stream = crypto.OpenProtected(folder.text("target"), StreamMode::WriteNew, "pw"_t, Level);
        ASSERT_TRUE(stream);
        stream->WriteInt32(1);
        stream->WriteBlock(PatternBytes(crypto::ChunkSize));
        // The writes before it are not checked one by one; a failure among them is reported here,
        // so the result of closing decides whether the file was written.
        EXPECT_FALSE(stream->CloseStream());
    }
    EXPECT_EQ(folder.snapshot(), before);

    // A stream dropped without closing leaves nothing either.
    crypto.OpenProtected(folder.text("other"), StreamMode::WriteNew, "pw"_t, Level)->WriteInt32(1);
    // "other" never appears, since only a successful close puts a file in place.
    EXPECT_EQ(folder.snapshot(), before);
}

} // namespace
} // namespace yc

namespace yc {
namespace {

// What a reader makes of the sample file: every item, or where it stopped.
std::string ReadSample(CryptoServices& crypto, const Text& path, const Text& password, std::uint64_t readAhead,
                       const Bytes& block)
{
    // Packs the whole outcome into one string, so two ways of reading can be compared at once. The
    // items follow WriteSample's order. A sound file gives "-7 文本 42 block [] 0", where the last 0
    // is an integer read past the end.
    auto stream = crypto.OpenProtected(path, StreamMode::Read, password, Level);
    if (!stream)
        return "no stream";
    // Zero means no reading ahead at all, which gives the outcome the other runs are measured by.
    if (readAhead > 0)
        stream->ReadAheadWhileKeying(readAhead);
    std::string seen = std::to_string(stream->ReadInt32());
    seen += " " + stream->ReadText(4).bytes();
    seen += " " + std::to_string(stream->ReadInt32());
    if (!stream->BeginReadBlock())
        return seen + " no block";
    // The optional tells a refused block from an empty one, which ReadBlock both gives as empty.
    std::optional<Bytes> whole = stream->ReadWholeBlock();
    if (!whole)
        return seen + " block refused";
    seen += *whole == block ? " block" : " another block";
    seen += " [" + stream->ReadText(0).bytes() + "]";
    return seen + " " + std::to_string(stream->ReadInt32());
}

// Reading ahead while the key is derived changes no outcome: sound, wrong
// password, a changed stored byte or tag, a cut file; with and without room.
TEST(ProtectedStream, ReadingAheadWhileKeyingChangesNoOutcome)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto({14, 8, 1}, 1000);  // long enough to read ahead beside it
    const Bytes block = PatternBytes(3 * crypto::ChunkSize + 7, 9);
    WriteSample(crypto, folder.text("s"), "pw"_t, block);
    const std::string sound = folder.get("s");
    // Header, -7, the text (head, 6 bytes, tag), 42, the block's head.
    const std::size_t blockAt = HeaderSize + 5 + 9 + 6 + 16 + 5 + 9;
    struct Case {
        const char* name;
        std::string file;
        Text password;
    };
    std::vector<Case> cases = {{"sound", sound, "pw"_t}, {"wrong password", sound, "pW"_t}};
    // Each chunk is followed by its 16-byte tag. The three places are therefore in the first
    // chunk's data, in the fourth byte of that chunk's tag, and at the first byte of the third
    // chunk.
    for (std::size_t at : {blockAt + 10, blockAt + crypto::ChunkSize + 3, blockAt + 2 * (crypto::ChunkSize + 16)}) {
        std::string changed = sound;
        changed[at] = static_cast<char>(changed[at] ^ 1);
        cases.push_back({"changed byte", changed, "pw"_t});
    }
    // Stops right behind the first chunk's data, where its tag should begin.
    cases.push_back({"cut in the block", sound.substr(0, blockAt + crypto::ChunkSize), "pw"_t});
    for (const Case& c : cases) {
        folder.put("c", c.file);
        const std::string plain = ReadSample(crypto, folder.text("c"), c.password, 0, block);
        // Makes sure the plain reading itself tells the sound file from the damaged ones;
        // otherwise equal outcomes below would prove little.
        EXPECT_EQ(plain.ends_with(" block [] 0"), std::string(c.name) == "sound") << c.name << ": " << plain;
        // Room for one byte, for the block's plain length, which is 64 bytes less than its four
        // sealed chunks take, and for far more than the file holds.
        for (std::uint64_t room : {std::uint64_t{1}, std::uint64_t{block.size()}, std::uint64_t{1} << 40})
            EXPECT_EQ(ReadSample(crypto, folder.text("c"), c.password, room, block), plain) << c.name << ", " << room;
    }
    EXPECT_EQ(ReadSample(crypto, folder.text("s"), "pw"_t, block.size(), block), "-7 " + "文本"_t.bytes() + " 42 block [] 0");
}

} // namespace
} // namespace yc
