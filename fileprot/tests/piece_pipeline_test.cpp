/*
 * Runs PiecePipeline with small four-byte pieces and stages that record the offsets they are
 * given. Pieces must pass through the stages in order, each stage working on the buffer as the one
 * before left it. A stage that returns false makes Run return false, and one that throws makes Run
 * throw. The last test limits the threads a child process may start and expects the same outcomes
 * there.
 */
#include "fileprot/piece_pipeline.h"

#include "platform/posix/tests/thread_limit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace yc {
namespace {

// One pool shared by the tests that run in this process, built on first use.
WorkerPool& Pool()
{
    static WorkerPool pool(4);
    return pool;
}

TEST(PiecePipeline, EveryPieceReachesEveryStageInOrderWithWhatTheStagesBeforeMadeOfIt)
{
    struct Case {
        std::uint64_t total;
        bool emptyPiece;
        std::vector<std::uint64_t> offsets;
    };
    // A total of 0 gives no piece, or a single empty one at offset 0 when emptyPiece is set. The
    // flag adds nothing to other totals: 10 bytes give pieces at 0, 4 and 8, the last of 2 bytes.
    const Case cases[] = {
        {0, false, {}}, {0, true, {0}}, {1, false, {0}}, {10, true, {0, 4, 8}}, {12, false, {0, 4, 8}},
        {40, false, {0, 4, 8, 12, 16, 20, 24, 28, 32, 36}},
    };
    for (const std::size_t stageCount : {1u, 2u, 4u}) {
        for (const Case& c : cases) {
            PiecePipeline pipeline(Pool(), 4);
            std::vector<std::vector<std::uint64_t>> seen(stageCount);
            // One counter per stage, since different stages may well run at the same moment; what
            // must not happen is two calls of the same stage at once.
            std::vector<std::atomic<int>> inside(stageCount);
            std::atomic<bool> overlapped = false;
            std::vector<PiecePipeline::Stage> stages;
            for (std::size_t k = 0; k < stageCount; ++k)
                stages.push_back([&, k](std::uint64_t at, std::span<std::uint8_t> piece) {
                    overlapped = overlapped || ++inside[k] > 1;
                    // No lock is needed: stage k alone writes this vector, one call at a time, and
                    // the test reads it after Run has returned.
                    seen[k].push_back(at);
                    EXPECT_EQ(piece.size(), std::min<std::uint64_t>(4, c.total - at));
                    // The first stage fills the piece with its offsets and each stage then adds
                    // one to every byte, so stage k must find at + i + k. In the piece at 8, byte
                    // 1 starts as 9 and stage 2 finds 11. A stage skipped or run out of turn shows
                    // as a wrong value.
                    if (k == 0)
                        std::iota(piece.begin(), piece.end(), static_cast<std::uint8_t>(at));
                    for (std::size_t i = 0; i < piece.size(); ++i) {
                        EXPECT_EQ(piece[i], static_cast<std::uint8_t>(at + i + k)) << "total " << c.total;
                        ++piece[i];
                    }
                    --inside[k];
                    return true;
                });
            EXPECT_TRUE(pipeline.Run(c.total, c.emptyPiece, stages));
            for (std::size_t k = 0; k < stageCount; ++k)
                EXPECT_EQ(seen[k], c.offsets) << "total " << c.total << ", stage " << k << " of " << stageCount;
            EXPECT_FALSE(overlapped);
        }
    }
}

TEST(PiecePipeline, AFailingStageStopsTheRun)
{
    PiecePipeline pipeline(Pool(), 4);
    std::vector<std::uint64_t> second, third;
    // Makes a stage that notes its offsets and always succeeds. It keeps a reference, so the
    // vector must outlive the run.
    const auto record = [](std::vector<std::uint64_t>& into) {
        return [&into](std::uint64_t at, std::span<std::uint8_t>) {
            into.push_back(at);
            return true;
        };
    };
    EXPECT_FALSE(pipeline.Run(40, false,
                              {[](std::uint64_t at, std::span<std::uint8_t>) { return at < 8; }, record(second)}));
    // The first stage fails at 8, yet the pieces it had already passed on, 0 and 4, are still
    // worked by the next stage.
    EXPECT_EQ(second, (std::vector<std::uint64_t>{0, 4}));

    std::vector<std::uint64_t> first;
    second.clear();
    EXPECT_FALSE(pipeline.Run(
        400, false,
        {record(first), [](std::uint64_t at, std::span<std::uint8_t>) { return at != 4; }, record(third)}));
    // The stage after the failed one never sees its piece or a later one, and
    // the first stops within the buffers it had in hand.
    EXPECT_EQ(third, (std::vector<std::uint64_t>{0}));
    EXPECT_LE(first.size(), 5u);
}

TEST(PiecePipeline, WhatAStageThrowsReachesTheCallerOnceAllHaveStopped)
{
    PiecePipeline pipeline(Pool(), 4);
    std::vector<std::uint64_t> after;
    EXPECT_THROW(pipeline.Run(400, false,
                              {[](std::uint64_t, std::span<std::uint8_t>) { return true; },
                               [](std::uint64_t at, std::span<std::uint8_t>) -> bool {
                                   if (at == 8)
                                       throw std::runtime_error("stage");
                                   return true;
                               },
                               [&after](std::uint64_t at, std::span<std::uint8_t>) {
                                   after.push_back(at);
                                   return true;
                               }}),
                 std::runtime_error);
    // Reading this without a lock relies on all stages having stopped before the exception leaves
    // Run. The pieces before the throw at 8 went through; none of the later ones did.
    EXPECT_EQ(after, (std::vector<std::uint64_t>{0, 4}));
}

// Where the pool cannot give every stage a thread, the stages started stop and
// the caller runs each piece through every stage in turn: same outcome, and
// nothing waits forever. The child may start one more thread, not three.
TEST(PiecePipeline, StagesWithoutThreadsRunInTurnOnTheCaller)
{
    // The lambda's return value comes back as the child's exit code, so 1, 2 or 3 tells which
    // check failed.
    const std::string outcome = testing_support::OutcomeWithThreadsLimited(1, 20, [] {
        WorkerPool pool(4);  // the child's own: the parent's threads are not in it
        PiecePipeline pipeline(pool, 4);
        std::vector<std::vector<std::uint64_t>> seen(4);
        std::vector<PiecePipeline::Stage> stages;
        for (std::size_t k = 0; k < seen.size(); ++k)
            stages.push_back([&seen, k](std::uint64_t at, std::span<std::uint8_t> piece) {
                seen[k].push_back(at);
                return piece.size() == 4;
            });
        if (!pipeline.Run(400, false, stages))
            return 1;
        // 400 bytes in pieces of 4 make 100 calls for each stage, the last at offset 396.
        for (const auto& offsets : seen)
            if (offsets.size() != 100 || offsets.back() != 396)
                return 2;
        // A failure stops the stages after it, in turn as on threads.
        seen.assign(4, {});
        // The stages hold seen by reference, so they go on recording into the cleared vectors.
        // With stage 1 failing at 8, stage 2 gets just the pieces at 0 and 4, hence the size of 2.
        stages[1] = [](std::uint64_t at, std::span<std::uint8_t>) { return at != 8; };
        return !pipeline.Run(400, false, stages) && seen[2].size() == 2 ? 0 : 3;
    });
    EXPECT_EQ(outcome, "exit 0");
}

} // namespace
} // namespace yc
