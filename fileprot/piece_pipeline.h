#pragma once
#include "platform/bytes.h"
#include "platform/worker_pool.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace yc {

// Runs the pieces of [0, total) through a row of stages, each on a thread of the
// pool's, so that every stage works on one piece while the stages before it
// work on the pieces after it. Each stage sees the pieces in order, one at a
// time; a piece's buffer is its stage's until it returns. One buffer of
// `pieceSize` bytes for each stage is all the memory it holds, kept from one
// run to the next. Where the pool has no thread for every stage, the caller
// runs each piece through all the stages in turn: slower, same outcome.
class PiecePipeline {
public:
    // Works on `piece`, which starts at `offset`; false stops the run.
    using Stage = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> piece)>;

    PiecePipeline(WorkerPool& pool, std::size_t pieceSize);

    // An empty range still makes one empty piece when `emptyPiece` is set: a
    // stream's empty block has a chunk of its own to read. False as soon as any
    // stage fails; all have stopped by then, and the stages after the failed one
    // see neither its piece nor any later one. What a stage throws reaches the
    // caller once all have stopped.
    bool Run(std::uint64_t total, bool emptyPiece, const std::vector<Stage>& stages);

private:
    bool RunInTurn(std::uint64_t total, bool emptyPiece, const std::vector<Stage>& stages);

    WorkerPool& pool_;
    std::size_t pieceSize_;
    std::vector<Bytes> buffers_;
};

} // namespace yc
