#include "fileprot/piece_pipeline.h"

#include <algorithm>
#include <future>

namespace yc {

PiecePipeline::PiecePipeline(std::size_t pieceSize) : buffers_{Bytes(pieceSize), Bytes(pieceSize)} {}

bool PiecePipeline::Run(std::uint64_t total, bool emptyPiece, const Stage& first, const Stage& second)
{
    const std::size_t pieceSize = buffers_[0].size();
    std::future<bool> handedOn;
    // Waits for the piece before: its buffer is the one the next piece reuses.
    const auto previousDone = [&handedOn] { return !handedOn.valid() || handedOn.get(); };
    std::size_t index = 0;
    for (std::uint64_t at = 0; at < total || (emptyPiece && at == 0 && index == 0); ++index) {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(pieceSize, total - at));
        const std::span<std::uint8_t> piece = std::span<std::uint8_t>(buffers_[index % 2]).first(length);
        if (!first(at, piece)) {
            previousDone();
            return false;
        }
        if (!previousDone())
            return false;
        handedOn = std::async(std::launch::async, [&second, at, piece] { return second(at, piece); });
        at += length;
        if (length == 0)
            break;
    }
    return previousDone();
}

} // namespace yc
