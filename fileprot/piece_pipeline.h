#pragma once
#include "platform/bytes.h"

#include <cstdint>
#include <functional>
#include <span>

namespace yc {

// Runs the pieces of [0, total) through two stages on two threads, so that the
// second stage of one piece works beside the first stage of the next. Each stage
// sees the pieces in order, one at a time; a piece's buffer is the first stage's
// until it hands it on and the second's until it returns. Two buffers of
// `pieceSize` bytes are all the memory it holds.
class PiecePipeline {
public:
    // Works on `piece`, which starts at `offset`; false stops the run.
    using Stage = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> piece)>;

    explicit PiecePipeline(std::size_t pieceSize);

    // An empty range still makes one empty piece when `emptyPiece` is set: a
    // stream's empty block has a chunk of its own to read. False as soon as
    // either stage fails; both have stopped by then.
    bool Run(std::uint64_t total, bool emptyPiece, const Stage& first, const Stage& second);

private:
    Bytes buffers_[2];
};

} // namespace yc
