/*
 * Runs a pipeline with pieces of 4 bytes and records the offsets that its two stages are given.
 * The first stage fills a piece and the second receives the same bytes, in order and one call at a
 * time. Either stage ends the run by returning false, and Run then returns false too.
 */
#include "fileprot/piece_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <vector>

namespace yc {
namespace {

// What each stage saw, in order: the offset and the first byte of each piece.
struct Seen {
    std::vector<std::uint64_t> offsets;
    std::vector<std::uint8_t> firstBytes;
};

TEST(PiecePipeline, EveryPieceReachesBothStagesInOrderWithWhatTheFirstMadeOfIt)
{
    struct Case {
        std::uint64_t total;
        bool emptyPiece;
        std::vector<std::uint64_t> offsets;
    };
    // A total of 0 gives no piece, or a single empty one at offset 0 if the flag asks for it. The
    // flag changes nothing for other totals: 10 bytes give pieces of 4, 4 and 2.
    const Case cases[] = {
        {0, false, {}}, {0, true, {0}}, {1, false, {0}}, {10, true, {0, 4, 8}}, {12, false, {0, 4, 8}},
    };
    for (const Case& c : cases) {
        PiecePipeline pipeline(4);
        Seen first, second;
        std::atomic<int> inSecond{0};
        bool overlapped = false;
        const bool ran = pipeline.Run(
            c.total, c.emptyPiece,
            [&](std::uint64_t at, std::span<std::uint8_t> piece) {
                first.offsets.push_back(at);
                // Each byte is set to its own offset, so the piece at 4 holds 4, 5, 6, 7 and the
                // second stage can spot a mixed-up buffer.
                std::iota(piece.begin(), piece.end(), static_cast<std::uint8_t>(at));
                return true;
            },
            [&](std::uint64_t at, std::span<std::uint8_t> piece) {
                // The counter holds the calls now inside the second stage; more than one means two
                // ran at once.
                overlapped = overlapped || ++inSecond > 1;
                second.offsets.push_back(at);
                EXPECT_EQ(piece.size(), std::min<std::uint64_t>(4, c.total - at));
                for (std::size_t i = 0; i < piece.size(); ++i)
                    EXPECT_EQ(piece[i], static_cast<std::uint8_t>(at + i)) << "total " << c.total;
                --inSecond;
                return true;
            });
        EXPECT_TRUE(ran);
        EXPECT_EQ(first.offsets, c.offsets) << "total " << c.total;
        EXPECT_EQ(second.offsets, c.offsets) << "total " << c.total;
        EXPECT_FALSE(overlapped);
    }
}

TEST(PiecePipeline, AFailingStageStopsTheRun)
{
    PiecePipeline pipeline(4);
    std::vector<std::uint64_t> second;
    const auto take = [&](std::uint64_t at, std::span<std::uint8_t>) {
        second.push_back(at);
        return true;
    };
    EXPECT_FALSE(pipeline.Run(
        40, false, [](std::uint64_t at, std::span<std::uint8_t>) { return at < 8; }, take));
    // The first stage refuses offset 8, so the two pieces before it still arrive and the refused
    // one does not.
    EXPECT_EQ(second, (std::vector<std::uint64_t>{0, 4}));

    // Here the second stage refuses offset 4. The first may already have filled offset 8 by then,
    // so three of the ten pieces is the upper limit, not an exact count.
    std::vector<std::uint64_t> first;
    EXPECT_FALSE(pipeline.Run(
        40, false,
        [&](std::uint64_t at, std::span<std::uint8_t>) {
            first.push_back(at);
            return true;
        },
        [](std::uint64_t at, std::span<std::uint8_t>) { return at != 4; }));
    // The failure is seen when the piece after it is handed on, never later.
    EXPECT_LE(first.size(), 3u);
}

} // namespace
} // namespace yc
