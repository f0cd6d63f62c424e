#include "fileprot/piece_pipeline.h"

#include <algorithm>
#include <cstdint>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <optional>

namespace yc {
namespace {

struct Piece {
    std::uint64_t at = 0;
    std::size_t length = 0;
    std::size_t buffer = 0;
    bool last = false;  // no piece follows; carries no data
};

// Pieces handed from one stage to the next, in order. It holds at most every
// buffer and the last marker, and has room for them from the start: handing on
// never allocates, so it cannot fail and leave a stage waiting.
class Handoff {
public:
    explicit Handoff(std::size_t room) : ring_(room) {}

    void Put(const Piece& piece)
    {
        {
            std::lock_guard lock(mutex_);
            ring_[(first_ + held_++) % ring_.size()] = piece;
        }
        ready_.notify_one();
    }
    Piece Take()
    {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return held_ > 0; });
        const Piece piece = ring_[first_];
        first_ = (first_ + 1) % ring_.size();
        --held_;
        return piece;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<Piece> ring_;
    std::size_t first_ = 0, held_ = 0;
};

} // namespace

PiecePipeline::PiecePipeline(WorkerPool& pool, std::size_t pieceSize) : pool_(pool), pieceSize_(pieceSize) {}

bool PiecePipeline::RunInTurn(std::uint64_t total, bool emptyPiece, const std::vector<Stage>& stages)
{
    if (buffers_.empty())
        buffers_.emplace_back(pieceSize_);
    const std::span<std::uint8_t> buffer(buffers_.front());
    std::uint64_t at = 0;
    for (bool first = true; at < total || (emptyPiece && first); first = false) {
        const std::span<std::uint8_t> piece =
            buffer.first(static_cast<std::size_t>(std::min<std::uint64_t>(pieceSize_, total - at)));
        for (const Stage& stage : stages)
            if (!stage(at, piece))
                return false;
        at += piece.size();
        if (piece.empty())
            break;
    }
    return true;
}

bool PiecePipeline::Run(std::uint64_t total, bool emptyPiece, const std::vector<Stage>& stages)
{
    const std::size_t count = stages.size();
    if (count == 0)
        return true;
    while (buffers_.size() < count)
        buffers_.emplace_back(pieceSize_);
    // inbox[k] feeds stage k; inbox[0] holds the free buffers the first stage fills.
    std::deque<Handoff> inbox;
    for (std::size_t k = 0; k < count; ++k)
        inbox.emplace_back(count + 1);
    for (std::size_t b = 0; b < count; ++b)
        inbox[0].Put({0, 0, b, false});
    // Where the first failure came: pieces from there on are passed on unworked,
    // so that each buffer comes back and each stage finds the last marker.
    constexpr std::uint64_t None = UINT64_MAX;
    std::atomic<std::uint64_t> failedAt = None;
    const auto fail = [&failedAt](std::uint64_t at) {
        std::uint64_t seen = failedAt;
        while (at < seen && !failedAt.compare_exchange_weak(seen, at)) {
        }
    };
    std::vector<std::exception_ptr> thrown(count);
    const auto work = [&](std::size_t k, const Piece& piece) {
        if (piece.at >= failedAt)
            return;
        try {
            if (!stages[k](piece.at, std::span<std::uint8_t>(buffers_[piece.buffer]).first(piece.length)))
                fail(piece.at);
        } catch (...) {
            thrown[k] = std::current_exception();
            fail(piece.at);
        }
    };
    // The last stage hands its buffer back to the first.
    const auto handOn = [&](std::size_t k, const Piece& piece) { inbox[(k + 1) % count].Put(piece); };
    // Stage k's thread: each piece in turn until the last marker.
    const auto serve = [&](std::size_t k) {
        for (;;) {
            const Piece piece = inbox[k].Take();
            if (piece.last) {
                if (k + 1 < count)
                    handOn(k, piece);
                return;
            }
            work(k, piece);
            handOn(k, piece);
        }
    };
    bool everyStage = true;
    {
        std::vector<WorkerPool::Task> later;
        later.reserve(count - 1);
        for (std::size_t k = 1; k < count && everyStage; ++k) {
            std::optional<WorkerPool::Task> task;
            // Short of memory for a task: as with no thread, the stages run in turn.
            try {
                task = pool_.Start([&serve, k] { serve(k); });
            } catch (const std::bad_alloc&) {
            }
            if (task)
                later.push_back(std::move(*task));
            else
                everyStage = false;  // the started stages stop at the last marker
        }
        std::uint64_t at = 0;
        for (bool first = true; everyStage && failedAt == None && (at < total || (emptyPiece && first));
             first = false) {
            Piece piece = inbox[0].Take();
            if (failedAt != None)
                break;
            piece.at = at;
            piece.length = static_cast<std::size_t>(std::min<std::uint64_t>(pieceSize_, total - at));
            work(0, piece);
            if (failedAt != None)
                break;
            at += piece.length;
            handOn(0, piece);
            if (piece.length == 0)
                break;
        }
        if (count > 1)
            handOn(0, {at, 0, 0, true});
    }
    if (!everyStage)
        return RunInTurn(total, emptyPiece, stages);
    for (const std::exception_ptr& error : thrown)
        if (error)
            std::rethrow_exception(error);
    return failedAt == None;
}

} // namespace yc
