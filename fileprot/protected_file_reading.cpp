#include "fileprot/protected_file_reading.h"

#include "fileprot/cipher_chain.h"

namespace yc {
namespace {

// Where verifying undoes the cipher chain: a file that verifies must decrypt.
class DiscardingSink : public PieceSink {
public:
    bool Write(std::span<const std::uint8_t>) override { return true; }
    bool Commit(const std::function<bool()>&) override { return true; }
};

} // namespace

ProtectedFileReading::ProtectedFileReading(CryptoServices& crypto, DataServices& data, const Text& source,
                                           const Text& password, std::uint64_t budget)
    : crypto_(crypto), data_(data), source_(source), password_(password), budget_(budget),
      stream_(OpenProtectedFile(crypto, source, password))
{
    if (stream_)
        mayReplace_ = stream_->ReplacementCheck();
}

bool ProtectedFileReading::ReadHeadForPieces()
{
    headRead_ = true;
    stream_->ReadAheadWhileKeying(HeldWholeUpTo(budget_));
    head_ = ReadPayloadHead(crypto_, *stream_, password_);
    return inPieces_ = head_.outcome == ReadOutcome::Valid && head_.length > HeldWholeUpTo(budget_);
}

ReadOutcome ProtectedFileReading::HoldPayload()
{
    VerifyResult verified = ReadPayloadInMemory(crypto_, std::move(stream_), head_);
    payload_ = std::move(verified.payload);
    return verified.outcome;
}

SourceCheck ProtectedFileReading::WantedAt(const Text& output) const
{
    return [this, output] { return mayReplace_(output); };
}

ReadResult ProtectedFileReading::ReadPiecesInto(PieceSink& sink, const SourceCheck& outputWanted,
                                                const Progress& progress)
{
    return ReadPayloadInPieces(crypto_, *stream_, head_, password_, &sink, outputWanted, PieceSizeFor(budget_),
                               progress);
}

ReadResult ProtectedFileReading::DecryptHeldTo(const Text& output, const Progress& progress)
{
    std::optional<Bytes> content = DecryptPayload(crypto_, std::move(payload_), password_);
    if (!content)
        return {ReadOutcome::Tampered};
    progress(0.5);
    const SourceCheck wanted = WantedAt(output);
    if (!data_.WriteWholeFile(output, *content, wanted))
        return {wanted() ? ReadOutcome::Valid : ReadOutcome::Unreadable};
    progress(1.0);
    return {ReadOutcome::Valid, true};
}

ReadOutcome ProtectedFileReading::Check(const Progress& progress)
{
    if (!stream_ || headRead_)
        return ReadOutcome::Unreadable;
    if (ReadHeadForPieces())
        checked_ = ReadPayloadInPieces(crypto_, *stream_, head_, password_, nullptr, {}, PieceSizeFor(budget_),
                                       progress)
                       .outcome;
    else if ((checked_ = HoldPayload()) == ReadOutcome::Valid)
        progress(1.0);
    return checked_;
}

ReadResult ProtectedFileReading::DecryptTo(const Text& output, const Progress& progress)
{
    if (checked_ != ReadOutcome::Valid)
        return {ReadOutcome::Unreadable};
    checked_ = ReadOutcome::Unreadable;  // once
    if (!inPieces_)
        return DecryptHeldTo(output, progress);
    std::unique_ptr<PieceSink> sink = data_.CreatePieceSink(output);
    if (!sink)
        return {ReadOutcome::Valid};
    if (!stream_->RewindBlock())
        return {ReadOutcome::Tampered};
    const ReadResult result = ReadPiecesInto(*sink, WantedAt(output), progress);
    stream_->CloseStream();
    // A second reading that fails says nothing of the content: no tampering.
    // Nor does one that no longer authenticates a file the first reading
    // verified, and that was written since (it may not replace itself).
    const bool writtenSince = !mayReplace_(source_);
    if (result.outcome == ReadOutcome::Unreadable || (result.outcome != ReadOutcome::Valid && writtenSince))
        return {ReadOutcome::Unreadable};
    return result;
}

ReadResult ProtectedFileReading::CheckAndDecryptTo(const Text& output, const Progress& progress)
{
    if (!stream_ || headRead_)
        return {ReadOutcome::Unreadable};
    // A file too large to hold: its output is made, and room set aside for it,
    // while the key is derived. Unused, it leaves nothing behind.
    std::unique_ptr<PieceSink> sink;
    if (const std::unique_ptr<PieceSource> stored = data_.OpenPieceSource(source_);
        stored && stored->Size() > HeldWholeUpTo(budget_) && (sink = data_.CreatePieceSink(output)))
        sink->SetAsideRoom(stored->Size());
    if (ReadHeadForPieces()) {
        if (!sink)
            sink = data_.CreatePieceSink(output);
        if (!sink)
            return {ReadOutcome::Valid};
        return ReadPiecesInto(*sink, WantedAt(output), progress);
    }
    // Not needed after all (a payload just within the limit, or none to read):
    // its room goes before a file held whole is written.
    sink.reset();
    if (const ReadOutcome held = HoldPayload(); held != ReadOutcome::Valid)
        return {held};
    return DecryptHeldTo(output, progress);
}

ReadOutcome ProtectedFileReading::Verify(const Progress& progress)
{
    if (!stream_ || headRead_)
        return ReadOutcome::Unreadable;
    if (ReadHeadForPieces()) {
        DiscardingSink nothing;
        return ReadPiecesInto(nothing, {}, progress).outcome;
    }
    if (const ReadOutcome held = HoldPayload(); held != ReadOutcome::Valid)
        return held;
    return DecryptPayload(crypto_, std::move(payload_), password_) ? ReadOutcome::Valid : ReadOutcome::Tampered;
}

} // namespace yc
