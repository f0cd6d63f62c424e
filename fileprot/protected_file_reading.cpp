#include "fileprot/protected_file_reading.h"

#include "fileprot/chain_pieces.h"
#include "fileprot/cipher_chain.h"

#include <limits>
#include <vector>

namespace yc {
namespace {

// What the payload's content takes: the payload less the chain's tags.
std::uint64_t ContentSize(const format::ItemPlace& payload)
{
    return payload.length - std::min(payload.length, ChainGrowth);
}

// Where verifying undoes the cipher chain: a file that verifies must decrypt.
class DiscardingSink : public PieceSink {
public:
    bool Write(std::span<const std::uint8_t>) override { return true; }
    bool WriteAt(std::uint64_t, std::span<const std::uint8_t>) override { return true; }
    bool Commit(const MayReplace&) override { return true; }
};

} // namespace

ProtectedFileReading::ProtectedFileReading(CryptoServices& crypto, DataServices& data, const Text& source,
                                           const Text& password, const WorkPlan& plan)
    : crypto_(crypto), data_(data), source_(source), password_(password), plan_(plan),
      engine_{crypto.Primitives(), crypto.Pool()}, stored_(data.OpenPieceSource(source))
{
    if (stored_)
        opening_ = format::ReadStreamHeader(*stored_, ProtectionLevel);
    if (opening_.state == format::HeaderState::Sound)
        keys_.emplace(engine_, BytesOf(password.bytes()), opening_.header);
}

// A call out of order leaves the reading as it was.
bool ProtectedFileReading::Begin(Step expected)
{
    if (!stored_ || step_ != expected)
        return false;
    step_ = Step::Used;
    return true;
}

FileResult ProtectedFileReading::ReadHead()
{
    // The first block's stored chunks are read while the key is derived.
    std::optional<format::BlockAhead> ahead;
    if (keys_)
        ahead = format::ReadFirstBlockAhead(*stored_, plan_.heldWholeUpTo, [this] { return keys_->Done(); });
    reader_.emplace(engine_, *stored_, opening_, keys_ ? keys_->Keys() : nullptr, std::move(ahead));
    // The reader holds the item key; the rest need not wait for the save dialog.
    if (keys_)
        keys_->Forget();
    head_ = ReadPayloadHead(crypto_, *reader_, password_);
    inPieces_ = head_.result == FileResult::Done && plan_.InPieces(head_.payload.length);
    return head_.result;
}

FileResult ProtectedFileReading::HoldPayload()
{
    std::optional<Bytes> payload = reader_->ReadWholeBlock(head_.payload);
    if (!payload)
        return reader_->ReadFailed() ? FileResult::SourceUnreadable : FileResult::Tampered;
    if (head_.storedDigest != crypto_.DataDigest(*payload) || !reader_->AtEnd())
        return FileResult::Tampered;
    payload_ = std::move(*payload);
    return FileResult::Done;
}

// Before the key is there, room is set aside only for a stream whose clear
// header is sound, only for what its clear heads say its content takes and
// what the file really holds on its disk (a sparse file claims what it does
// not hold), and only where the output's disk keeps as much again free beside
// it: what the file claims can fill no disk. A file then refused gives the
// room back at once. Without this, writing the output would hand out its
// pages while nothing else is left to do.
bool ProtectedFileReading::SetAsideRoomEarly(PieceSink& sink)
{
    const std::optional<format::ItemPlace> payload =
        keys_ ? format::FirstBlockAsStored(*stored_) : std::nullopt;
    const std::uint64_t content = payload ? std::min(ContentSize(*payload), stored_->StoredBytes()) : 0;
    if (content == 0 || content > std::numeric_limits<std::uint64_t>::max() / 2 || !sink.CanHold(2 * content))
        return false;
    sink.SetAsideRoom(crypto_.Pool(), content);
    return true;
}

// The output's disk cannot hold the content. Its length is bound by its first
// chunk: one that does not open says the file is damaged, not the disk full.
FileResult ProtectedFileReading::WithoutRoom()
{
    Bytes first(static_cast<std::size_t>(std::min<std::uint64_t>(format::ChunkSize, head_.payload.length)));
    if (reader_->ReadChunks(head_.payload, 0, first))
        return FileResult::NotWritten;
    return reader_->ReadFailed() ? FileResult::SourceUnreadable : FileResult::Tampered;
}

MayReplace ProtectedFileReading::MayReplaceAt(const Text& output) const
{
    return [this, output] { return stored_->MayBeReplacedBy(output); };
}

// Reads the payload in pieces and checks every chunk and the stored digest.
// With an output, also undoes the chain into it and commits it only when the
// three passes verified too, and the last-moment check holds.
FileResult ProtectedFileReading::ReadPieces(PieceSink* output, const MayReplace& mayReplace,
                                            const Progress& progress)
{
    std::unique_ptr<ChainInPieces> chain = output ? ChainInPieces::Create(crypto_, password_) : nullptr;
    // Each lane of the digest takes every other leaf, on a stage of its own.
    std::unique_ptr<DigestPieces> digest = crypto_.DataDigestInPieces(2);
    if (!digest || (output && !chain))
        return FileResult::Tampered;
    const format::ItemPlace& payload = head_.payload;
    format::BlockPieces pieces(*reader_, payload);
    PiecePipeline pipeline(crypto_.Pool(), static_cast<std::size_t>(std::min<std::uint64_t>(plan_.pieceSize, payload.length)));
    bool opened = true, written = true;
    std::vector<PiecePipeline::Stage> stages;
    stages.push_back([&](std::uint64_t at, std::span<std::uint8_t> piece) {
        if (!(opened = pieces.Read(piece)))
            return false;
        progress(static_cast<double>(at + piece.size()) / static_cast<double>(std::max<std::uint64_t>(payload.length, 1)));
        return true;
    });
    for (int lane = 0; lane < 2; ++lane)
        stages.push_back([&digest, lane](std::uint64_t, std::span<std::uint8_t> piece) {
            digest->Add(lane, piece);
            return true;
        });
    // Each pass of the chain, and the writing, on a stage of its own.
    if (chain) {
        for (int pass = ChainInPieces::Passes - 1; pass >= 0; --pass)
            stages.push_back([&chain, pass](std::uint64_t at, std::span<std::uint8_t> piece) {
                return chain->UndoPass(pass, at, piece);
            });
        stages.push_back([&](std::uint64_t at, std::span<std::uint8_t> piece) {
            return written = output->Write(ChainInPieces::ContentOf(at, piece));
        });
    }
    if (!pipeline.Run(payload.length, true, stages)) {
        if (!opened)
            return reader_->ReadFailed() ? FileResult::SourceUnreadable : FileResult::Tampered;
        return written ? FileResult::Tampered : FileResult::NotWritten;
    }
    if (digest->Finish() != head_.storedDigest || (chain && !chain->Verified()) || !reader_->AtEnd())
        return FileResult::Tampered;
    progress(1.0);
    if (output && !output->Commit(mayReplace))
        return FailedCommit(mayReplace);
    return FileResult::Done;
}

FileResult ProtectedFileReading::DecryptHeldTo(const Text& output, const Progress& progress)
{
    std::optional<Bytes> content = DecryptPayload(crypto_, std::move(payload_), password_);
    if (!content)
        return FileResult::Tampered;
    progress(0.5);
    const MayReplace mayReplace = MayReplaceAt(output);
    if (!data_.WriteWholeFile(output, *content, mayReplace))
        return FailedCommit(mayReplace);
    progress(1.0);
    return FileResult::Done;
}

FileResult ProtectedFileReading::Check(const Progress& progress)
{
    if (!Begin(Step::Opened))
        return FileResult::SourceUnreadable;
    FileResult result = ReadHead();
    if (result == FileResult::Done)
        result = inPieces_ ? ReadPieces(nullptr, {}, progress) : HoldPayload();
    if (result != FileResult::Done)
        return result;
    progress(1.0);
    step_ = Step::Checked;
    return result;
}

FileResult ProtectedFileReading::DecryptTo(const Text& output, const Progress& progress)
{
    if (!Begin(Step::Checked))
        return FileResult::SourceUnreadable;
    if (!inPieces_)
        return DecryptHeldTo(output, progress);
    const std::unique_ptr<PieceSink> sink = data_.CreatePieceSink(output);
    if (!sink)
        return FileResult::NotWritten;
    if (!sink->CanHold(ContentSize(head_.payload)))
        return WithoutRoom();
    const FileResult result = ReadPieces(sink.get(), MayReplaceAt(output), progress);
    // A second reading that fails says nothing of the content: no tampering.
    // Nor does one that no longer authenticates a file the first reading
    // verified, and that was written since (it may not replace itself).
    const bool writtenSince = !stored_->MayBeReplacedBy(source_);
    if (result != FileResult::Done && result != FileResult::NotWritten && writtenSince)
        return FileResult::SourceUnreadable;
    return result;
}

FileResult ProtectedFileReading::CheckAndDecryptTo(const Text& output, const Progress& progress)
{
    if (!Begin(Step::Opened))
        return FileResult::SourceUnreadable;
    // A file too large to hold: its output is made, and its room set aside,
    // while the key is derived. Unused, it leaves nothing behind.
    std::unique_ptr<PieceSink> sink;
    bool roomSetAside = false;
    if (plan_.InPieces(stored_->Size()) && (sink = data_.CreatePieceSink(output)))
        roomSetAside = SetAsideRoomEarly(*sink);
    if (const FileResult head = ReadHead(); head != FileResult::Done)
        return head;
    if (inPieces_) {
        if (!sink)
            sink = data_.CreatePieceSink(output);
        const std::uint64_t content = ContentSize(head_.payload);
        if (!sink)
            return FileResult::NotWritten;
        // Room set aside already is not asked for again: the disk has less free now.
        if (!roomSetAside && !sink->CanHold(content))
            return WithoutRoom();
        if (!roomSetAside)
            sink->SetAsideRoom(crypto_.Pool(), content);
        return ReadPieces(sink.get(), MayReplaceAt(output), progress);
    }
    // Not needed after all (a payload just within the limit).
    sink.reset();
    if (const FileResult held = HoldPayload(); held != FileResult::Done)
        return held;
    return DecryptHeldTo(output, progress);
}

FileResult ProtectedFileReading::Verify(const Progress& progress)
{
    if (!Begin(Step::Opened))
        return FileResult::SourceUnreadable;
    if (const FileResult head = ReadHead(); head != FileResult::Done)
        return head;
    if (inPieces_) {
        DiscardingSink nothing;
        return ReadPieces(&nothing, {}, progress);
    }
    if (const FileResult held = HoldPayload(); held != FileResult::Done)
        return held;
    return DecryptPayload(crypto_, std::move(payload_), password_) ? FileResult::Done : FileResult::Tampered;
}

} // namespace yc
