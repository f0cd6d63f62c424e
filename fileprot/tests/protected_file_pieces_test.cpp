#include "fileprot/tests/protected_file_support.h"
#include "platform/posix/tests/child_process.h"
#include "format/stream_writer.h"
#include "format/wide_instructions.h"
#include "platform/posix/piece_files.h"
#include "platform/posix/whole_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>

namespace yc {
namespace {

using namespace literals;
using testing_support::InPieces;
using testing_support::ScratchFolder;

constexpr std::size_t Chunk = 1024 * 1024;
// Small pieces, so that pieces cut chunks, leaves and tags at every place.
constexpr std::size_t Piece = 64 * 1024;

std::string Content(std::size_t size)
{
    std::mt19937 gen(static_cast<unsigned>(size));
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(gen());
    return out;
}

Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Restores the default, so that a failed check leaves no other test without them.
struct WideInstructionsAllowed {
    explicit WideInstructionsAllowed(bool allowed) { format::AllowWideInstructions(allowed); }
    ~WideInstructionsAllowed() { format::AllowWideInstructions(true); }
};

class ProtectedFilePieces : public ::testing::TestWithParam<std::size_t> {
protected:
    std::string Os(const std::string& name) const { return (folder.root() / name).string(); }

    // Encrypted from reads of the source in pieces.
    FileResult EncryptInPieces(const std::string& source, const std::string& target, const Text& password)
    {
        return ProtectFile(crypto, data, folder.text(source), folder.text(target), password, InPieces(Piece), record);
    }

    // Checked and decrypted in one read of the payload in pieces.
    FileResult DecryptInPieces(const std::string& source, const std::string& target, const Text& password)
    {
        return ProtectedFileReading(crypto, data, folder.text(source), password, InPieces(Piece))
            .CheckAndDecryptTo(folder.text(target), record);
    }

    testing_support::ReadBack DecryptInMemory(const std::string& source, const Text& password)
    {
        return testing_support::Decrypted(crypto, data, folder, source, password);
    }

    void ExpectProgressRanToTheEnd()
    {
        ASSERT_FALSE(reports.empty());
        for (std::size_t i = 1; i < reports.size(); ++i)
            EXPECT_LE(reports[i - 1], reports[i]) << "report " << i;
        EXPECT_GE(reports.front(), 0.0);
        EXPECT_EQ(reports.back(), 1.0);
        reports.clear();
    }

    ScratchFolder folder;
    SystemCryptoServices crypto{{1, 1, 1}, 1000};
    SystemDataServices data;
    std::vector<double> reports;
    Progress record = [this](double fraction) { reports.push_back(fraction); };
};

// Where the CPU allows, the pieces path learns the chain's tags from one read;
// without the wide instructions, from one read for each pass. Both are checked.
TEST_P(ProtectedFilePieces, BothPathsReadEachOthersFiles)
{
    const std::string content = Content(GetParam());
    folder.put("content", content);

    for (bool wide : {false, true}) {
        const WideInstructionsAllowed allowed(wide);
        const std::string name = wide ? "pieces.ycf" : "pieces-one-read-a-pass.ycf";
        ASSERT_EQ(EncryptInPieces("content", name, "密码"_t), FileResult::Done) << wide;
        ExpectProgressRanToTheEnd();
        const auto back = DecryptInMemory(name, "密码"_t);
        ASSERT_EQ(back.result, FileResult::Done) << wide;
        EXPECT_TRUE(back.content == content) << wide;
    }
    ASSERT_TRUE(WriteProtectedFile(crypto, data, folder.text("memory.ycf"), "密码"_t, AsBytes(content)));
    // The same content, password and format: only the salt differs.
    EXPECT_EQ(folder.get("pieces.ycf").size(), folder.get("memory.ycf").size());

    for (const std::string source : {"pieces.ycf", "memory.ycf"}) {
        EXPECT_EQ(DecryptInPieces(source, "back", "密码"_t), FileResult::Done) << source;
        EXPECT_TRUE(folder.get("back") == content) << source;
        ExpectProgressRanToTheEnd();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProtectedFilePieces,
                         ::testing::Values(0, 1, 47, Chunk - 49, Chunk - 48, Chunk - 47, Chunk - 1, Chunk, Chunk + 1,
                                           3 * Chunk + 12345));

// Content in memory, counting the bytes read. With `changeAfter`, it changes once
// that many whole readings have been made, as a writer through a mapping changes
// a file: the file's times and size do not tell.
class MemorySource : public PieceSource {
public:
    explicit MemorySource(std::string content, int changeAfter = 0)
        : content_(std::move(content)), readingsLeft_(changeAfter)
    {
    }
    std::uint64_t Size() const override { return content_.size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override
    {
        if (!out.empty())
            std::memcpy(out.data(), content_.data() + offset, out.size());
        bytesRead += out.size();
        if (offset + out.size() == content_.size() && --readingsLeft_ == 0)
            content_[content_.size() / 2] ^= 1;
        return true;
    }
    bool ChangedSinceOpen() override { return false; }
    bool MayBeReplacedBy(const Text&) override { return true; }

    std::uint64_t bytesRead = 0;

private:
    std::string content_;
    int readingsLeft_;
};

// Protects `source` in pieces of `piece` bytes into `name` in `folder`.
FileResult ProtectInPieces(CryptoServices& crypto, PieceSource& source, const ScratchFolder& folder,
                           const std::string& name, const Text& password, std::size_t piece)
{
    SystemDataServices data;
    const std::unique_ptr<PieceSink> sink = data.CreatePieceSink(folder.text(name));
    EXPECT_TRUE(sink);
    // An empty source is held whole, whatever the plan.
    const BoundedContentReader whole = [&source](std::uint64_t) {
        Bytes content(source.Size());
        return source.ReadAt(0, content) ? std::optional<Bytes>(std::move(content)) : std::nullopt;
    };
    return ProtectSource(crypto, source, whole, *sink, password, InPieces(piece), [](double) {});
}

// Each reading of the source is made to agree with the first, with one reading
// for all tags and with one for each pass: a change between any two of them
// would otherwise give a file that reads as written and never decrypts.
TEST(ProtectedFilePiecesSource, AChangeBetweenReadingsIsAnUnreadableSourceAndWritesNothing)
{
    ScratchFolder folder;
    SystemCryptoServices crypto{{1, 1, 1}, 1000};
    const std::string content = Content(Chunk + 3333);
    for (bool wide : {false, true}) {
        const WideInstructionsAllowed allowed(wide);
        const int readings = wide ? 2 : 4;
        for (int changedAfter = 1; changedAfter < readings; ++changedAfter) {
            SCOPED_TRACE(testing::Message() << "wide " << wide << ", changed after reading " << changedAfter);
            MemorySource source(content, changedAfter);
            EXPECT_EQ(ProtectInPieces(crypto, source, folder, "file.ycf", "密码"_t, Piece), FileResult::SourceUnreadable);
            EXPECT_TRUE(folder.snapshot().empty());
        }
        MemorySource unchanged(content, readings);
        EXPECT_EQ(ProtectInPieces(crypto, unchanged, folder, "file.ycf", "密码"_t, Piece), FileResult::Done);
        std::filesystem::remove(folder.root() / "file.ycf");
    }
}

// A source file that a save changes at the `savedAt`-th look whether it is
// still what was read: just before the look, as an editor saves beside the work.
class SavedMeanwhile : public PieceSource {
public:
    SavedMeanwhile(std::unique_ptr<PieceSource> file, int savedAt, std::function<void()> save)
        : file_(std::move(file)), looksLeft_(savedAt), save_(std::move(save))
    {
    }
    std::uint64_t Size() const override { return file_->Size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override { return file_->ReadAt(offset, out); }
    bool ChangedSinceOpen() override
    {
        if (--looksLeft_ == 0)
            save_();
        return file_->ChangedSinceOpen();
    }
    bool MayBeReplacedBy(const Text& output) override { return file_->MayBeReplacedBy(output); }

private:
    std::unique_ptr<PieceSource> file_;
    int looksLeft_;
    std::function<void()> save_;
};

// Encrypting a file onto itself while an editor saves a new version: the work
// is refused and the new version stays, whether it came while the file was read
// or in the last moment before the output would have replaced it, written in
// place or renamed over the file.
TEST(ProtectSource, ANewVersionSavedMeanwhileIsNeitherMixedInNorLost)
{
    ScratchFolder folder;
    SystemCryptoServices crypto{{1, 1, 1}, 1000};
    const std::string path = (folder.root() / "doc").string();
    const std::string old = Content(3 * Chunk), saved = Content(Chunk + 1);
    const std::function<void()> saves[] = {
        [&] { std::ofstream(path, std::ios::binary | std::ios::app) << saved; },
        [&] {
            folder.put("doc.new", saved);
            std::filesystem::rename(folder.root() / "doc.new", path);
        },
    };
    struct Way {
        const char* name;
        std::uint64_t budget;
        int savedAt;
    };
    const Way ways[] = {
        {"held whole, saved while read", 1ull << 30, 1},
        {"held whole, saved at the last moment", 1ull << 30, 2},
        {"in pieces, saved at the last moment", Chunk, 1},
    };
    for (const Way& way : ways) {
        for (std::size_t s = 0; s < std::size(saves); ++s) {
            SCOPED_TRACE(testing::Message() << way.name << ", save " << s);
            folder.put("doc", old);
            const std::string expected = s == 0 ? old + saved : saved;
            SavedMeanwhile source(OpenPieceSource(path), way.savedAt, saves[s]);
            SystemDataServices data;
            const std::unique_ptr<PieceSink> sink = data.CreatePieceSink(folder.text("doc"));
            const FileResult result = ProtectSource(
                crypto, source, [&](std::uint64_t atMost) { return readWholeFile(path, atMost); }, *sink, "密码"_t,
                WorkPlan::ForBudget(way.budget), [](double) {});
            EXPECT_EQ(result, FileResult::SourceUnreadable);
            const auto left = folder.snapshot();
            EXPECT_EQ(left.size(), 1u);
            EXPECT_TRUE(left.count("doc") && left.at("doc") == expected) << "the saved version is lost";
        }
    }
}

// A full disk stops the work at the first write that fails: the rest of the
// source is not read for nothing.
TEST(ProtectedFilePiecesSource, AFailedWriteEndsTheReading)
{
    ScratchFolder folder;
    SystemCryptoServices crypto{{1, 1, 1}, 1000};
    MemorySource source(Content(16 * Chunk));
    {
        const WideInstructionsAllowed oneReadingForEachTag(false);
        testing_support::FileSizeLimit limit(Chunk);
        EXPECT_EQ(ProtectInPieces(crypto, source, folder, "file.ycf", "密码"_t, Piece), FileResult::NotWritten);
    }
    EXPECT_TRUE(folder.snapshot().empty());
    const std::uint64_t written = source.bytesRead - 3 * source.Size();
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, 4 * Chunk);
}

struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
    FileResult result;
};

class ProtectedFilePiecesRefuse : public ::testing::TestWithParam<Damage> {};

TEST_P(ProtectedFilePiecesRefuse, LeavesNoOutputAndNamesTheSameOutcomeAsInMemory)
{
    ScratchFolder folder;
    SystemCryptoServices crypto{{1, 1, 1}, 1000};
    SystemDataServices data;
    const std::string content = Content(2 * Chunk + 777);
    ASSERT_TRUE(WriteProtectedFile(crypto, data, folder.text("file.ycf"), "密码"_t, AsBytes(content)));
    std::string file = folder.get("file.ycf");
    GetParam().apply(file);
    folder.put("file.ycf", file);
    const Text password = GetParam().result == FileResult::WrongPassword ? "密碼"_t : "密码"_t;
    const auto before = folder.snapshot();

    for (const WorkPlan& plan : {InPieces(Piece), testing_support::HeldWhole()}) {
        EXPECT_EQ(ProtectedFileReading(crypto, data, folder.text("file.ycf"), password, plan)
                      .CheckAndDecryptTo(folder.text("out"), [](double) {}),
                  GetParam().result);
        EXPECT_EQ(folder.snapshot(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damages, ProtectedFilePiecesRefuse,
    ::testing::Values(Damage{"WrongPassword", [](std::string&) {}, FileResult::WrongPassword},
                      Damage{"FlippedInSecondChunk", [](std::string& f) { f[f.size() - Chunk - 100] ^= 1; },
                             FileResult::Tampered},
                      Damage{"FlippedInLastChunk", [](std::string& f) { f[f.size() - 100] ^= 1; },
                             FileResult::Tampered},
                      Damage{"CutInPayload", [](std::string& f) { f.resize(f.size() - Chunk); },
                             FileResult::Tampered},
                      Damage{"CutBeforeEnd", [](std::string& f) { f.resize(f.size() - 10); },
                             FileResult::Tampered},
                      Damage{"TrailingBytes", [](std::string& f) { f += "x"; }, FileResult::Tampered},
                      // The end record (kind, length, tag) turned into a record of another kind.
                      Damage{"EndMadeAnotherRecord", [](std::string& f) { f[f.size() - 25] = 'I'; },
                             FileResult::Tampered}),
    [](const auto& info) { return std::string(info.param.name); });

// The digest and every chunk sound, yet the payload is not this chain's: the
// three passes' tags are what refuse it, after the whole payload was read.
TEST(ProtectedFilePiecesChain, RefusesAPayloadOfAnotherChain)
{
    ScratchFolder folder;
    SystemCryptoServices crypto{{1, 1, 1}, 1000};
    SystemDataServices data;
    const Bytes payload = AsBytes(Content(Chunk + 5000));
    const Text password = "密码"_t;
    {
        const std::unique_ptr<PieceSink> sink = data.CreatePieceSink(folder.text("file.ycf"));
        const std::optional<format::StreamHeader> header = NewStreamHeader(crypto);
        ASSERT_TRUE(sink && header);
        format::Engine engine{crypto.Primitives(), crypto.Pool()};
        format::StreamKeys keys;
        ASSERT_TRUE(format::DeriveStreamKeys(engine, BytesOf(password.bytes()), *header, keys));
        format::StreamWriter writer(engine, *sink, *header, keys);
        WriteFileHead(crypto, writer, password);
        writer.WriteText(crypto.DataDigest(payload));
        writer.WriteBlock(payload);
        ASSERT_TRUE(writer.Finish() && sink->Commit({}));
    }
    EXPECT_EQ(ProtectedFileReading(crypto, data, folder.text("file.ycf"), password, InPieces(Piece))
                  .CheckAndDecryptTo(folder.text("out"), [](double) {}),
              FileResult::Tampered);
    EXPECT_FALSE(std::filesystem::exists(folder.root() / "out"));
}

// Pieces smaller than the chain's 48 bytes of tags, or cutting a tag anywhere:
// each pass still finds its tag and its body, both ways, and the other path
// reads the file.
TEST(ProtectedFilePiecesTiny, PiecesCuttingTheTagsAnywhereRoundTrip)
{
    ScratchFolder folder;
    SystemCryptoServices crypto{{1, 1, 1}, 1000};
    SystemDataServices data;
    for (const std::size_t size : {0u, 1u, 47u, 48u, 49u, 3000u})
        for (const std::size_t piece : {1u, 15u, 16u, 17u, 47u, 48u, 49u, 1000u}) {
            SCOPED_TRACE(testing::Message() << size << " in pieces of " << piece);
            const std::string content = Content(size);
            MemorySource source(content);
            ASSERT_EQ(ProtectInPieces(crypto, source, folder, "f", "pw"_t, piece), FileResult::Done);
            const auto held = testing_support::Decrypted(crypto, data, folder, "f", "pw"_t);
            EXPECT_EQ(held.result, FileResult::Done);
            EXPECT_TRUE(held.content == content);
            const auto read = testing_support::Decrypted(crypto, data, folder, "f", "pw"_t, InPieces(piece));
            EXPECT_EQ(read.result, FileResult::Done);
            EXPECT_TRUE(read.content == content);
        }
}

TEST(WorkPlan, FollowsTheBudgetWithinBounds)
{
    const struct {
        std::uint64_t budget;
        std::uint64_t heldWholeUpTo;
        std::size_t pieceSize;
    } cases[] = {
        {1, 1, 64u * 1024},
        {std::uint64_t{8} << 20, std::uint64_t{8} << 20, std::size_t{1} << 20},
        {std::uint64_t{64} << 20, std::uint64_t{64} << 20, std::size_t{8} << 20},
        {std::uint64_t{512} << 20, std::uint64_t{512} << 20, std::size_t{16} << 20},
        {std::uint64_t{100} << 30, std::uint64_t{512} << 20, std::size_t{16} << 20},
    };
    for (const auto& c : cases) {
        const WorkPlan plan = WorkPlan::ForBudget(c.budget);
        EXPECT_EQ(plan.heldWholeUpTo, c.heldWholeUpTo) << c.budget;
        EXPECT_EQ(plan.pieceSize, c.pieceSize) << c.budget;
        EXPECT_FALSE(plan.InPieces(c.heldWholeUpTo));
        EXPECT_TRUE(plan.InPieces(c.heldWholeUpTo + 1));
    }
}


} // namespace
} // namespace yc
