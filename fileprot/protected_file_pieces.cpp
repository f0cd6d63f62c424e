#include "fileprot/protected_file_pieces.h"

#include "fileprot/chain_pieces.h"
#include "fileprot/piece_pipeline.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace yc {
namespace {

constexpr std::uint64_t ChainGrowth = 3 * 16;

// Each reading's share of the whole work. Learning the tags reads once for each
// pass, a pass's key streams on top; or once in all, hashing for all three and
// then making the key streams alone. The last reading also seals, digests and writes.
std::vector<double> ReadingWeights(int tagReadings)
{
    if (tagReadings == 1)
        return {2, 6};
    return {1, 2, 3, 6};
}

class ReadingProgress {
public:
    ReadingProgress(const Progress& progress, std::uint64_t size, std::vector<double> weights)
        : progress_(progress), size_(size), weights_(std::move(weights))
    {
    }

    ChainInPieces::Advance Reading(int reading)
    {
        double before = 0, total = 0;
        for (std::size_t r = 0; r < weights_.size(); ++r) {
            before += static_cast<int>(r) < reading ? weights_[r] : 0;
            total += weights_[r];
        }
        return [this, before, total, weight = weights_[static_cast<std::size_t>(reading)]](std::uint64_t done) {
            progress_((before + weight * static_cast<double>(done) / static_cast<double>(size_)) / total);
        };
    }

private:
    const Progress& progress_;
    std::uint64_t size_;
    std::vector<double> weights_;
};

} // namespace

std::size_t PieceSizeFor(std::uint64_t budget)
{
    // The pipeline holds a piece for each of its stages, seven at the most, so
    // an eighth of the budget each keeps them all within it. Past 16 MiB a
    // larger piece only costs fresh pages.
    constexpr std::uint64_t Smallest = 64 * 1024, Largest = 16 * 1024 * 1024;
    const std::uint64_t share = std::clamp<std::uint64_t>(budget / 8, Smallest, Largest);
    return static_cast<std::size_t>(share / Smallest * Smallest);
}

std::uint64_t HeldWholeUpTo(std::uint64_t budget)
{
    constexpr std::uint64_t Largest = 512 * 1024 * 1024;
    return std::min(budget, Largest);
}

FileWritten ProtectSource(CryptoServices& crypto, PieceSource& pieces, const BoundedContentReader& readWhole,
                          const Text& path, const Text& password, std::uint64_t budget, const Progress& progress)
{
    if (pieces.Size() > HeldWholeUpTo(budget))
        return WriteProtectedFileInPieces(crypto, pieces, path, password, PieceSizeFor(budget), progress);
    // Held open, the source tells whether it is still what was read.
    const SourceCheck unchanged = [&pieces] { return !pieces.ChangedSinceOpen(); };
    const FileWritten written = WriteProtectedFileReading(
        crypto, path, password,
        [&]() -> std::optional<Bytes> {
            std::optional<Bytes> content = readWhole(HeldWholeUpTo(budget));
            if (content)
                progress(0.25);
            return content;
        },
        unchanged, pieces.Size());
    if (written == FileWritten::Written)
        progress(1.0);
    return written;
}

FileWritten ProtectFile(CryptoServices& crypto, DataServices& data, const Text& source, const Text& path,
                        const Text& password, std::uint64_t budget, const Progress& progress)
{
    const std::unique_ptr<PieceSource> pieces = data.OpenPieceSource(source);
    if (!pieces)
        return FileWritten::SourceUnreadable;
    return ProtectSource(
        crypto, *pieces, [&](std::uint64_t atMost) { return data.ReadWholeFile(source, atMost); }, path, password,
        budget, progress);
}

FileWritten WriteProtectedFileInPieces(CryptoServices& crypto, PieceSource& source, const Text& path,
                                         const Text& password, std::size_t pieceSize, const Progress& progress)
{
    std::unique_ptr<ChainInPieces> chain = ChainInPieces::Create(crypto, password);
    std::unique_ptr<DigestPieces> digest = crypto.DataDigestInPieces(2);
    std::unique_ptr<ProtectedStream> stream =
        chain && digest ? crypto.OpenProtected(path, StreamMode::WriteNew, password, ProtectionLevel) : nullptr;
    if (!stream)
        return FileWritten::NotWritten;
    // The key derivation, and setting the output's room aside, run beside
    // learning the tags: the stream waits for the key only at the payload.
    stream->SetAsideRoom(source.Size());
    stream->WriteInt32(FileMagic);
    stream->WriteText(crypto.DataDigest(toBytes(password)));
    PiecePipeline pipeline(pieceSize);
    const int tagReadings = chain->TagReadings();
    ReadingProgress readings(progress, std::max<std::uint64_t>(source.Size(), 1), ReadingWeights(tagReadings));
    // A stream never closed puts nothing in place.
    const auto failed = [&chain] {
        return chain->SourceFailed() ? FileWritten::SourceUnreadable : FileWritten::NotWritten;
    };
    if (!chain->LearnTags(source, pipeline, [&readings](int reading) { return readings.Reading(reading); }))
        return failed();

    stream->ReserveText(DigestSize);
    stream->BeginBlock(source.Size() + ChainGrowth);
    // Each lane of the digest takes every other leaf, on a thread of its own.
    const auto lane = [&digest](int index) {
        return [&digest, index](std::span<std::uint8_t> piece) {
            digest->Add(index, piece);
            return true;
        };
    };
    const auto write = [&stream](std::span<std::uint8_t> piece) { return stream->WritePiece(piece); };
    // Written last: sealing works in place.
    const bool emitted =
        chain->Emit(source, ChainInPieces::Passes, pipeline, {lane(0), lane(1), write}, readings.Reading(tagReadings));
    if (!emitted)
        return failed();
    stream->FillReservedText(digest->Finish());
    const FileWritten written = CloseOutput(*stream, [&source] { return !source.ChangedSinceOpen(); });
    if (written == FileWritten::Written)
        progress(1.0);
    return written;
}

ReadResult ReadPayloadInPieces(CryptoServices& crypto, ProtectedStream& stream, const PayloadHead& head,
                               const Text& password, PieceSink* output, const SourceCheck& outputWanted,
                               std::size_t pieceSize, const Progress& progress)
{
    std::unique_ptr<ChainInPieces> chain = output ? ChainInPieces::Create(crypto, password) : nullptr;
    // Each lane of the digest takes every other leaf, on a thread of its own.
    std::unique_ptr<DigestPieces> digest = crypto.DataDigestInPieces(2);
    if (!digest || (output && !chain))
        return {};
    PiecePipeline pipeline(static_cast<std::size_t>(std::min<std::uint64_t>(pieceSize, head.length)));
    bool opened = true, written = true;
    std::vector<PiecePipeline::Stage> stages;
    stages.push_back([&](std::uint64_t at, std::span<std::uint8_t> piece) {
        if (!(opened = stream.ReadPiece(piece)))
            return false;
        progress(static_cast<double>(at + piece.size()) / static_cast<double>(std::max<std::uint64_t>(head.length, 1)));
        return true;
    });
    for (int lane = 0; lane < 2; ++lane)
        stages.push_back([&digest, lane](std::uint64_t, std::span<std::uint8_t> piece) {
            digest->Add(lane, piece);
            return true;
        });
    // Each pass of the chain, and the writing, on a thread of its own.
    if (chain) {
        for (int pass = ChainInPieces::Passes - 1; pass >= 0; --pass)
            stages.push_back([&chain, pass](std::uint64_t at, std::span<std::uint8_t> piece) {
                return chain->UndoPass(pass, at, piece);
            });
        stages.push_back([&](std::uint64_t at, std::span<std::uint8_t> piece) {
            return written = output->Write(ChainInPieces::ContentOf(at, piece));
        });
    }
    if (!pipeline.Run(head.length, true, stages)) {
        if (!opened)
            return {stream.ReadFailed() ? ReadOutcome::Unreadable : ReadOutcome::Tampered};
        return {written ? ReadOutcome::Tampered : ReadOutcome::Valid};
    }
    if (digest->Finish() != head.storedDigest || (chain && !chain->Verified()) || !stream.AtEnd())
        return {ReadOutcome::Tampered};
    progress(1.0);
    if (!output)
        return {ReadOutcome::Valid};
    if (!output->Commit(outputWanted))
        return {outputWanted && !outputWanted() ? ReadOutcome::Unreadable : ReadOutcome::Valid};
    return {ReadOutcome::Valid, true};
}

} // namespace yc
