#include "fileprot/protected_file.h"
#include "fileprot/protected_file_pieces.h"
#include "format/openssl_crypto_services.h"
#include "format/wide_instructions.h"
#include "platform/posix/piece_files.h"
#include "platform/posix/whole_file.h"
#include "platform/posix/tests/scratch_folder.h"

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
    explicit WideInstructionsAllowed(bool allowed) { crypto::AllowWideInstructions(allowed); }
    ~WideInstructionsAllowed() { crypto::AllowWideInstructions(true); }
};

class ProtectedFilePieces : public ::testing::TestWithParam<std::size_t> {
protected:
    std::string Os(const std::string& name) const { return (folder.root() / name).string(); }

    // Encrypted from reads of the source in pieces.
    FileWritten EncryptInPieces(const std::string& source, const std::string& target, const Text& password)
    {
        std::unique_ptr<PieceSource> in = OpenPieceSource(Os(source));
        EXPECT_TRUE(in);
        return WriteProtectedFileInPieces(crypto, *in, folder.text(target), password, Piece, record);
    }

    // Checked and decrypted in one read of the payload in pieces.
    ReadResult DecryptInPieces(const std::string& source, const std::string& target, const Text& password)
    {
        auto stream = OpenProtectedFile(crypto, folder.text(source), password);
        EXPECT_TRUE(stream);
        const PayloadHead head = ReadPayloadHead(crypto, *stream, password);
        if (head.outcome != ReadOutcome::Valid)
            return {head.outcome};
        std::unique_ptr<PieceSink> out = CreatePieceSink(Os(target));
        return ReadPayloadInPieces(crypto, *stream, head, password, out.get(), {}, Piece, record);
    }

    std::optional<Bytes> DecryptInMemory(const std::string& source, const Text& password)
    {
        VerifyResult verified =
            VerifyProtectedFile(crypto, OpenProtectedFile(crypto, folder.text(source), password), password);
        if (verified.outcome != ReadOutcome::Valid)
            return std::nullopt;
        return DecryptPayload(crypto, std::move(verified.payload), password);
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
    OpenSslCryptoServices crypto{{1, 1, 1}, 1000};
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
        ASSERT_EQ(EncryptInPieces("content", name, "密码"_t), FileWritten::Written) << wide;
        ExpectProgressRanToTheEnd();
        std::optional<Bytes> back = DecryptInMemory(name, "密码"_t);
        ASSERT_TRUE(back.has_value()) << wide;
        EXPECT_TRUE(*back == AsBytes(content)) << wide;
    }
    ASSERT_TRUE(WriteProtectedFile(crypto, folder.text("memory.ycf"), "密码"_t, AsBytes(content)));
    // The same content, password and format: only the salt differs.
    EXPECT_EQ(folder.get("pieces.ycf").size(), folder.get("memory.ycf").size());

    for (const std::string source : {"pieces.ycf", "memory.ycf"}) {
        const ReadResult result = DecryptInPieces(source, "back", "密码"_t);
        EXPECT_EQ(result.outcome, ReadOutcome::Valid) << source;
        EXPECT_TRUE(result.written) << source;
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
        std::memcpy(out.data(), content_.data() + offset, out.size());
        bytesRead += out.size();
        if (offset + out.size() == content_.size() && --readingsLeft_ == 0)
            content_[content_.size() / 2] ^= 1;
        return true;
    }
    bool ChangedSinceOpen() override { return false; }

    std::uint64_t bytesRead = 0;

private:
    std::string content_;
    int readingsLeft_;
};

// Each reading of the source is made to agree with the first, with one reading
// for all tags and with one for each pass: a change between any two of them
// would otherwise give a file that reads as written and never decrypts.
TEST(ProtectedFilePiecesSource, AChangeBetweenReadingsIsAnUnreadableSourceAndWritesNothing)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto{{1, 1, 1}, 1000};
    const std::string content = Content(Chunk + 3333);
    for (bool wide : {false, true}) {
        const WideInstructionsAllowed allowed(wide);
        const int readings = wide ? 2 : 4;
        for (int changedAfter = 1; changedAfter < readings; ++changedAfter) {
            SCOPED_TRACE(testing::Message() << "wide " << wide << ", changed after reading " << changedAfter);
            MemorySource source(content, changedAfter);
            EXPECT_EQ(WriteProtectedFileInPieces(crypto, source, folder.text("file.ycf"), "密码"_t, Piece, [](double) {}),
                      FileWritten::SourceUnreadable);
            EXPECT_TRUE(folder.snapshot().empty());
        }
        MemorySource unchanged(content, readings);
        EXPECT_EQ(WriteProtectedFileInPieces(crypto, unchanged, folder.text("file.ycf"), "密码"_t, Piece, [](double) {}),
                  FileWritten::Written);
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
    OpenSslCryptoServices crypto{{1, 1, 1}, 1000};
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
            const FileWritten written = ProtectSource(
                crypto, source, [&](std::uint64_t atMost) { return readWholeFile(path, atMost); },
                folder.text("doc"), "密码"_t, way.budget, [](double) {});
            EXPECT_EQ(written, FileWritten::SourceUnreadable);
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
    OpenSslCryptoServices crypto{{1, 1, 1}, 1000};
    MemorySource source(Content(16 * Chunk));
    {
        const WideInstructionsAllowed oneReadingForEachTag(false);
        testing_support::FileSizeLimit limit(Chunk);
        EXPECT_EQ(WriteProtectedFileInPieces(crypto, source, folder.text("file.ycf"), "密码"_t, Piece, [](double) {}),
                  FileWritten::NotWritten);
    }
    EXPECT_TRUE(folder.snapshot().empty());
    const std::uint64_t written = source.bytesRead - 3 * source.Size();
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, 4 * Chunk);
}

struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
    ReadOutcome outcome;
};

class ProtectedFilePiecesRefuse : public ::testing::TestWithParam<Damage> {};

TEST_P(ProtectedFilePiecesRefuse, LeavesNoOutputAndNamesTheSameOutcomeAsInMemory)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto{{1, 1, 1}, 1000};
    const std::string content = Content(2 * Chunk + 777);
    ASSERT_TRUE(WriteProtectedFile(crypto, folder.text("file.ycf"), "密码"_t, AsBytes(content)));
    std::string file = folder.get("file.ycf");
    GetParam().apply(file);
    folder.put("file.ycf", file);
    const Text password = GetParam().outcome == ReadOutcome::WrongPassword ? "密碼"_t : "密码"_t;
    const auto before = folder.snapshot();

    auto stream = OpenProtectedFile(crypto, folder.text("file.ycf"), password);
    ASSERT_TRUE(stream);
    const PayloadHead head = ReadPayloadHead(crypto, *stream, password);
    ReadOutcome outcome = head.outcome;
    if (outcome == ReadOutcome::Valid) {
        std::unique_ptr<PieceSink> out = CreatePieceSink((folder.root() / "out").string());
        const ReadResult result =
            ReadPayloadInPieces(crypto, *stream, head, password, out.get(), {}, Piece, [](double) {});
        EXPECT_FALSE(result.written);
        outcome = result.outcome;
    }
    EXPECT_EQ(outcome, GetParam().outcome);
    EXPECT_EQ(VerifyProtectedFile(crypto, OpenProtectedFile(crypto, folder.text("file.ycf"), password), password)
                  .outcome,
              GetParam().outcome);
    EXPECT_EQ(folder.snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, ProtectedFilePiecesRefuse,
    ::testing::Values(Damage{"WrongPassword", [](std::string&) {}, ReadOutcome::WrongPassword},
                      Damage{"FlippedInSecondChunk", [](std::string& f) { f[f.size() - Chunk - 100] ^= 1; },
                             ReadOutcome::Tampered},
                      Damage{"FlippedInLastChunk", [](std::string& f) { f[f.size() - 100] ^= 1; },
                             ReadOutcome::Tampered},
                      Damage{"CutInPayload", [](std::string& f) { f.resize(f.size() - Chunk); },
                             ReadOutcome::Tampered},
                      Damage{"CutBeforeEnd", [](std::string& f) { f.resize(f.size() - 10); },
                             ReadOutcome::Tampered},
                      Damage{"TrailingBytes", [](std::string& f) { f += "x"; }, ReadOutcome::Tampered},
                      // The end record (kind, length, tag) turned into a record of another kind.
                      Damage{"EndMadeAnotherRecord", [](std::string& f) { f[f.size() - 25] = 'I'; },
                             ReadOutcome::Tampered}),
    [](const auto& info) { return std::string(info.param.name); });

// The digest and every chunk sound, yet the payload is not this chain's: the
// three passes' tags are what refuse it, after the whole payload was read.
TEST(ProtectedFilePiecesChain, RefusesAPayloadOfAnotherChain)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto{{1, 1, 1}, 1000};
    Bytes payload = AsBytes(Content(Chunk + 5000));
    auto stream = crypto.OpenProtected(folder.text("file.ycf"), StreamMode::WriteNew, "密码"_t, ProtectionLevel);
    stream->WriteInt32(FileMagic);
    stream->WriteText(crypto.DataDigest(toBytes("密码"_t)));
    stream->WriteText(crypto.DataDigest(payload));
    stream->WriteBlock(payload);
    ASSERT_TRUE(stream->CloseStream());

    auto reader = OpenProtectedFile(crypto, folder.text("file.ycf"), "密码"_t);
    const PayloadHead head = ReadPayloadHead(crypto, *reader, "密码"_t);
    ASSERT_EQ(head.outcome, ReadOutcome::Valid);
    std::unique_ptr<PieceSink> out = CreatePieceSink((folder.root() / "out").string());
    const ReadResult result = ReadPayloadInPieces(crypto, *reader, head, "密码"_t, out.get(), {}, Piece,
                                                        [](double) {});
    EXPECT_EQ(result.outcome, ReadOutcome::Tampered);
    EXPECT_FALSE(result.written);
    out.reset();
    EXPECT_FALSE(std::filesystem::exists(folder.root() / "out"));
}

// Pieces smaller than the chain's 48 bytes of tags, or cutting a tag anywhere:
// each pass still finds its tag and its body, both ways, and the other path
// reads the file.
TEST(ProtectedFilePiecesTiny, PiecesCuttingTheTagsAnywhereRoundTrip)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto{{1, 1, 1}, 1000};
    const Progress ignored = [](double) {};
    for (const std::size_t size : {0u, 1u, 47u, 48u, 49u, 3000u})
        for (const std::size_t piece : {1u, 15u, 16u, 17u, 47u, 48u, 49u, 1000u}) {
            const std::string content = Content(size);
            MemorySource source(content);
            ASSERT_EQ(WriteProtectedFileInPieces(crypto, source, folder.text("f"), "pw"_t, piece, ignored),
                      FileWritten::Written)
                << size << " in pieces of " << piece;
            VerifyResult verified =
                VerifyProtectedFile(crypto, OpenProtectedFile(crypto, folder.text("f"), "pw"_t), "pw"_t);
            ASSERT_EQ(verified.outcome, ReadOutcome::Valid) << size << " in pieces of " << piece;
            const std::optional<Bytes> held = DecryptPayload(crypto, std::move(verified.payload), "pw"_t);
            EXPECT_TRUE(held && *held == AsBytes(content)) << size << " in pieces of " << piece;

            auto stream = OpenProtectedFile(crypto, folder.text("f"), "pw"_t);
            ASSERT_TRUE(stream);
            const PayloadHead head = ReadPayloadHead(crypto, *stream, "pw"_t);
            std::unique_ptr<PieceSink> out = CreatePieceSink((folder.root() / "out").string());
            ASSERT_TRUE(out);
            const ReadResult read =
                ReadPayloadInPieces(crypto, *stream, head, "pw"_t, out.get(), {}, piece, ignored);
            EXPECT_EQ(read.outcome, ReadOutcome::Valid) << size << " in pieces of " << piece;
            EXPECT_TRUE(read.written) << size << " in pieces of " << piece;
            EXPECT_TRUE(folder.get("out") == content) << size << " in pieces of " << piece;
        }
}

TEST(PieceSize, FollowsTheBudgetWithinBounds)
{
    EXPECT_EQ(PieceSizeFor(1), 64u * 1024);
    EXPECT_EQ(PieceSizeFor(std::uint64_t{64} << 20), std::size_t{8} << 20);
    EXPECT_EQ(PieceSizeFor(std::uint64_t{512} << 20), std::size_t{16} << 20);
    EXPECT_EQ(PieceSizeFor(std::uint64_t{100} << 30), std::size_t{16} << 20);
    EXPECT_EQ(PieceSizeFor(std::uint64_t{8} << 20), std::size_t{1} << 20);
}


} // namespace
} // namespace yc
