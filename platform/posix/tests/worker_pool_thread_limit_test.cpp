#include "platform/worker_pool.h"
#include "platform/posix/tests/thread_limit.h"
#include "platform/tests/share_runs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace yc {
namespace {

using testing_support::AllOnce;

TEST(WorkerPool, WithNoThreadToStartTheCallerRunsEveryShareAndStartGivesNone)
{
    const std::string outcome = testing_support::OutcomeWithThreadsLimited(0, 20, [] {
        WorkerPool pool(4);
        std::vector<std::atomic<int>> runs(8);
        pool.RunShares(runs.size(), [&runs](std::size_t i) { ++runs.at(i); });
        if (!AllOnce(runs))
            return 1;
        if (pool.Start([] {}))
            return 2;
        return 0;
    });
    EXPECT_EQ(outcome, "exit 0");
}

// ThreadSanitizer's runtime starts two threads of its own in a child.
#if defined(__SANITIZE_THREAD__)
#define YC_SANITIZER_THREADS 2
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define YC_SANITIZER_THREADS 2
#endif
#endif
#ifndef YC_SANITIZER_THREADS
#define YC_SANITIZER_THREADS 0
#endif

// The one thread the limit allows is held by a task; once it ends, the next task reuses it.
TEST(WorkerPool, WithOneThreadToStartATaskHoldsItUntilItEnds)
{
    constexpr int Crowded = 99;
    const std::string outcome = testing_support::OutcomeWithThreadsLimited(1 + YC_SANITIZER_THREADS, 20, [] {
        WorkerPool pool(4);
        std::promise<void> release;
        std::optional<WorkerPool::Task> holder = pool.Start([ended = release.get_future().share()] { ended.wait(); });
        if (!holder)
            return Crowded;
        if (pool.Start([] {}))
            return 1;
        std::vector<std::atomic<int>> runs(6);
        pool.RunShares(runs.size(), [&runs](std::size_t i) { ++runs.at(i); });
        if (!AllOnce(runs))
            return 2;
        release.set_value();
        holder->Wait();
        std::optional<WorkerPool::Task> next = pool.Start([] {});
        if (!next)
            return 3;
        next->Wait();
        return 0;
    });
    // The limit counts every process of the user the child runs as, on the
    // whole machine: another test held to a limit may take the one thread.
    if (outcome == "exit " + std::to_string(Crowded))
        GTEST_SKIP() << "another process of the limited user took the thread";
    EXPECT_EQ(outcome, "exit 0");
}

} // namespace
} // namespace yc
