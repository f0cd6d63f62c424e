#pragma once
#include "fileprot/piece_pipeline.h"
#include "platform/crypto_services.h"
#include "platform/file_pieces.h"
#include "platform/text.h"

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace yc {

// The cipher chain over content too large to hold, with the same results as
// EncryptContent and DecryptPayload. The passes are deterministic, so a later
// pass recomputes the earlier ones from the source instead of storing them.
class ChainInPieces {
public:
    // Null when a pass's keys cannot be made.
    static std::unique_ptr<ChainInPieces> Create(CryptoServices& crypto, const Text& password);

    using PieceSink = std::function<bool(std::span<std::uint8_t>)>;
    using Advance = std::function<void(std::uint64_t bytesRead)>;

    // Reads the source once, giving the output of the first `passes` passes in
    // order to each of `sinks` in turn, each sink a stage of the pipeline of its
    // own. The tags of those passes must be known. False when a read, a pass or
    // a sink fails, or when the source is not what the first pass's tag was
    // learned from.
    bool Emit(PieceSource& source, int passes, PiecePipeline& pipeline, const std::vector<PieceSink>& sinks,
              const Advance& advance);
    // How often LearnTags reads the source: once where the crypto services learn
    // the passes' tags together, else once for each pass.
    int TagReadings() const { return layered_ ? 1 : Passes; }
    // Learns the tag of every pass; `advance(reading)` reports each reading's progress.
    bool LearnTags(PieceSource& source, PiecePipeline& pipeline, const std::function<Advance(int reading)>& advance);

    // Decrypting: the payload in order, in pieces of any size, undone in place
    // one pass at a time, outermost (Passes - 1) first: each pass takes every
    // piece in order, after the pass outside it. `at` is the piece's offset in
    // the payload. The content, ContentOf each piece, is sound only when
    // Verified() holds after the payload's last byte.
    bool UndoPass(int pass, std::uint64_t at, std::span<std::uint8_t> piece);
    static std::span<std::uint8_t> ContentOf(std::uint64_t at, std::span<std::uint8_t> piece);
    bool Verified();
    // Whether a failed Emit or LearnTags failed at reading the source, or found
    // it other than at the first reading.
    bool SourceFailed() const { return sourceFailed_; }

    static constexpr int Passes = 3;

private:
    explicit ChainInPieces(CryptoServices& crypto) : crypto_(crypto) {}

    // Reads the source once more for the tag of pass `pass`; the tags of the
    // passes before it must be known.
    bool LearnTag(PieceSource& source, int pass, PiecePipeline& pipeline, const Advance& advance);

    CryptoServices& crypto_;
    std::array<std::unique_ptr<DataCipherPieces>, Passes> ciphers_;
    std::unique_ptr<LayeredTagsPieces> layered_;  // null where not offered
    std::array<Tag16, Passes> tags_{};
    // Decrypting: how much of each pass's stored tag has arrived, and how far its
    // body has been undone.
    std::array<std::size_t, Passes> tagBytes_{};
    std::array<std::uint64_t, Passes> undone_{};
    bool sourceFailed_ = false;
};

} // namespace yc
