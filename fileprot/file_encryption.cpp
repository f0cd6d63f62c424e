#include "fileprot/file_encryption.h"

#include "fileprot/chain_pieces.h"
#include "fileprot/cipher_chain.h"
#include "fileprot/protected_file.h"
#include "format/stream_writer.h"

#include <algorithm>
#include <vector>

namespace yc {
namespace {

// A new stream's header and its key, derived beside the work from the moment
// the output is begun: the key takes most of a second of one core, while the
// content is read and the chain's passes run.
class Output {
public:
    Output(CryptoServices& crypto, PieceSink& sink, const format::StreamHeader& header, const Text& password)
        : sink(sink), engine_{crypto.Primitives(), crypto.Pool()}, header_(header),
          keys_(engine_, BytesOf(password.bytes()), header)
    {
    }

    // The stream's writer into `writer`; false when the key could not be made:
    // nothing can be written then.
    bool MakeWriter(std::optional<format::StreamWriter>& writer)
    {
        const format::StreamKeys* keys = keys_.Keys();
        if (!keys)
            return false;
        writer.emplace(engine_, sink, header_, *keys);
        // The writer holds the item key; the rest is wiped at once.
        keys_.Forget();
        return true;
    }

    // A full disk must not read as success: only a complete file counts. The
    // output may replace the source itself, so a version saved meanwhile would
    // be lost with it: the source is looked at once more at the last moment.
    FileResult Commit(const MayReplace& mayReplace)
    {
        return sink.Commit(mayReplace) ? FileResult::Done : FailedCommit(mayReplace);
    }

    PieceSink& sink;

private:
    format::Engine engine_;
    format::StreamHeader header_;
    format::KeyDerivation keys_;
};

FileResult WriteHeld(CryptoServices& crypto, Output& output, const Text& password, Bytes content,
                     const MayReplace& mayReplace)
{
    const Bytes payload = EncryptContent(crypto, std::move(content), password);
    if (payload.empty())
        return FileResult::NotWritten;
    std::optional<format::StreamWriter> writer;
    if (!output.MakeWriter(writer))
        return FileResult::NotWritten;
    WriteFileHead(crypto, *writer, password);
    writer->WriteText(crypto.DataDigest(payload));
    writer->WriteBlock(payload);
    if (!writer->Finish())
        return FileResult::NotWritten;
    return output.Commit(mayReplace);
}

// Each reading's share of the whole work. Learning the tags reads once for each
// pass, a pass's key streams on top; or once in all, hashing for all three and
// then making the key streams alone. The last reading also seals, digests and writes.
class ReadingProgress {
public:
    ReadingProgress(const Progress& progress, std::uint64_t size, int tagReadings)
        : progress_(progress), size_(std::max<std::uint64_t>(size, 1)),
          weights_(tagReadings == 1 ? std::vector<double>{2, 6} : std::vector<double>{1, 2, 3, 6})
    {
    }

    ChainInPieces::Advance Reading(int reading) const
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

// The same file as WriteHeld, made from four readings of a source too large to
// hold: the tags first, then the payload sealed as it is made.
FileResult WriteInPieces(CryptoServices& crypto, PieceSource& source, Output& output, const Text& password,
                         std::size_t pieceSize, const Progress& progress)
{
    std::unique_ptr<ChainInPieces> chain = ChainInPieces::Create(crypto, password);
    std::unique_ptr<DigestPieces> digest = crypto.DataDigestInPieces(2);
    if (!chain || !digest)
        return FileResult::NotWritten;
    PiecePipeline pipeline(crypto.Pool(), pieceSize);
    const ReadingProgress readings(progress, source.Size(), chain->TagReadings());
    const auto failed = [&chain] { return chain->SourceFailed() ? FileResult::SourceUnreadable : FileResult::NotWritten; };
    if (!chain->LearnTags(source, pipeline, [&readings](int reading) { return readings.Reading(reading); }))
        return failed();

    std::optional<format::StreamWriter> writer;
    if (!output.MakeWriter(writer))
        return FileResult::NotWritten;
    WriteFileHead(crypto, *writer, password);
    writer->ReserveText(DigestSize);
    writer->BeginBlock(source.Size() + ChainGrowth);
    // Each lane of the digest takes every other leaf, on a stage of its own.
    const auto lane = [&digest](int index) {
        return [&digest, index](std::span<std::uint8_t> piece) {
            digest->Add(index, piece);
            return true;
        };
    };
    const auto write = [&writer](std::span<std::uint8_t> piece) { return writer->WritePiece(piece); };
    // Written last: sealing works in place.
    if (!chain->Emit(source, ChainInPieces::Passes, pipeline, {lane(0), lane(1), write},
                     readings.Reading(chain->TagReadings())))
        return failed();
    writer->FillReservedText(digest->Finish());
    if (!writer->Finish())
        return FileResult::NotWritten;
    return output.Commit([&source] { return !source.ChangedSinceOpen(); });
}

} // namespace

FileResult ProtectSource(CryptoServices& crypto, PieceSource& source, const BoundedContentReader& readWhole,
                         PieceSink& sink, const Text& password, const WorkPlan& plan, const Progress& progress)
{
    // An output its disk cannot hold fails before the source is read at all.
    const std::uint64_t room = ProtectedFileSize(source.Size());
    const std::optional<format::StreamHeader> header =
        sink.CanHold(room) ? NewStreamHeader(crypto) : std::nullopt;
    if (!header)
        return FileResult::NotWritten;
    Output output(crypto, sink, *header, password);
    // Set aside beside the work, so that writing the payload only copies.
    if (source.Size() > 0)
        sink.SetAsideRoom(crypto.Pool(), room);
    FileResult result;
    if (plan.InPieces(source.Size())) {
        result = WriteInPieces(crypto, source, output, password, plan.pieceSize, progress);
    } else {
        // Held open, the source tells whether it is still what was read.
        const MayReplace mayReplace = [&source] { return !source.ChangedSinceOpen(); };
        std::optional<Bytes> content = readWhole(plan.heldWholeUpTo);
        // Written to while it was read, the content may mix two versions.
        if (!content || !mayReplace())
            return FileResult::SourceUnreadable;
        progress(0.25);
        result = WriteHeld(crypto, output, password, std::move(*content), mayReplace);
    }
    if (result == FileResult::Done)
        progress(1.0);
    return result;
}

FileResult ProtectFile(CryptoServices& crypto, DataServices& data, const Text& source, const Text& output,
                       const Text& password, const WorkPlan& plan, const Progress& progress)
{
    const std::unique_ptr<PieceSource> pieces = data.OpenPieceSource(source);
    if (!pieces)
        return FileResult::SourceUnreadable;
    const std::unique_ptr<PieceSink> sink = data.CreatePieceSink(output);
    if (!sink)
        return FileResult::NotWritten;
    return ProtectSource(
        crypto, *pieces, [&](std::uint64_t atMost) { return data.ReadWholeFile(source, atMost); }, *sink, password,
        plan, progress);
}

bool WriteProtectedFile(CryptoServices& crypto, DataServices& data, const Text& path, const Text& password,
                        Bytes content)
{
    const std::unique_ptr<PieceSink> sink = data.CreatePieceSink(path);
    const std::optional<format::StreamHeader> header = sink ? NewStreamHeader(crypto) : std::nullopt;
    if (!header)
        return false;
    Output output(crypto, *sink, *header, password);
    return WriteHeld(crypto, output, password, std::move(content), {}) == FileResult::Done;
}

} // namespace yc
