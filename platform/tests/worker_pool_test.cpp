#include "platform/worker_pool.h"
#include "platform/tests/share_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace yc {
namespace {

using namespace std::chrono_literals;
using testing_support::AllOnce;

// A number given to each thread the first time it asks; a thread's id alone
// could be handed on to a new thread once the old one is joined.
std::size_t ThreadSerial()
{
    static std::atomic<std::size_t> next{0};
    thread_local const std::size_t serial = next++;
    return serial;
}

// The serials of the threads that ran something.
class SeenThreads {
public:
    void Note()
    {
        const std::lock_guard lock(mutex_);
        serials_.insert(ThreadSerial());
    }
    std::set<std::size_t> Others() const
    {
        const std::lock_guard lock(mutex_);
        std::set<std::size_t> others = serials_;
        others.erase(ThreadSerial());
        return others;
    }

private:
    mutable std::mutex mutex_;
    std::set<std::size_t> serials_;
};

// Lets `count` threads through once all have arrived, or after a few seconds:
// gives whether all did.
class Meeting {
public:
    explicit Meeting(std::size_t count) : count_(count) {}
    bool Arrive()
    {
        std::unique_lock lock(mutex_);
        ++arrived_;
        all_.notify_all();
        return all_.wait_for(lock, 5s, [this] { return arrived_ >= count_; });
    }

private:
    const std::size_t count_;
    std::mutex mutex_;
    std::condition_variable all_;
    std::size_t arrived_ = 0;
};

TEST(WorkerPool, EveryShareRunsOnceOnAtMostCoresThreads)
{
    struct Case {
        std::size_t cores, shares;
    };
    for (const Case c : {Case{1, 0}, Case{1, 1}, Case{1, 5}, Case{2, 0}, Case{2, 1}, Case{2, 2}, Case{3, 2},
                         Case{4, 4}, Case{4, 17}, Case{8, 64}}) {
        WorkerPool pool(c.cores);
        // Twice, so the second call runs on the threads the first started.
        for (int round = 0; round < 2; ++round) {
            std::vector<std::atomic<int>> runs(c.shares);
            std::atomic<std::size_t> working{0}, mostAtOnce{0};
            SeenThreads seen;
            pool.RunShares(c.shares, [&](std::size_t i) {
                const std::size_t now = ++working;
                std::size_t most = mostAtOnce;
                while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
                }
                seen.Note();
                std::this_thread::sleep_for(1ms);  // so that shares overlap
                ++runs.at(i);
                --working;
            });
            EXPECT_TRUE(AllOnce(runs)) << c.cores << " cores, " << c.shares << " shares";
            EXPECT_LE(mostAtOnce.load(), c.cores) << c.cores << " cores, " << c.shares << " shares";
            EXPECT_LT(seen.Others().size(), c.cores) << c.cores << " cores, " << c.shares << " shares";
        }
    }
}

// Each share waits for all the others: they finish only if they truly run at once.
TEST(WorkerPool, SharesRunAtOnceOnAsManyThreadsAsCores)
{
    WorkerPool pool(4);
    Meeting meeting(4);
    std::atomic<int> met{0};
    pool.RunShares(4, [&](std::size_t) { met += meeting.Arrive(); });
    EXPECT_EQ(met.load(), 4);
}

// Every thread is inside an outer share when the inner calls begin: a call
// that waited for a free thread would never end.
TEST(WorkerPool, NestedCallsCompleteWithEveryThreadBusy)
{
    constexpr std::size_t Outer = 3, Inner = 5;
    WorkerPool pool(Outer);
    Meeting meeting(Outer);
    std::vector<std::atomic<int>> runs(Outer * Inner);
    pool.RunShares(Outer, [&](std::size_t i) {
        meeting.Arrive();
        pool.RunShares(Inner, [&](std::size_t j) { ++runs.at(i * Inner + j); });
    });
    EXPECT_TRUE(AllOnce(runs));

    std::vector<std::atomic<int>> fromTask(8);
    std::optional<WorkerPool::Task> task =
        pool.Start([&] { pool.RunShares(fromTask.size(), [&](std::size_t i) { ++fromTask.at(i); }); });
    ASSERT_TRUE(task);
    task->Wait();
    EXPECT_TRUE(AllOnce(fromTask));
}

TEST(WorkerPool, CallsFromSeveralThreadsAtOnceEachRunEveryShareOnce)
{
    constexpr std::size_t Callers = 4, Shares = 9;
    constexpr int Rounds = 50;
    WorkerPool pool(4);
    std::vector<std::atomic<int>> runs(Callers * Shares);
    std::vector<WorkerPool::Task> callers;
    for (std::size_t caller = 0; caller < Callers; ++caller) {
        std::optional<WorkerPool::Task> task = pool.Start([&pool, &runs, caller] {
            for (int round = 0; round < Rounds; ++round)
                pool.RunShares(Shares, [&runs, caller](std::size_t i) { ++runs.at(caller * Shares + i); });
        });
        ASSERT_TRUE(task);
        callers.push_back(std::move(*task));
    }
    for (WorkerPool::Task& task : callers)
        task.Wait();
    EXPECT_TRUE(AllOnce(runs, Rounds));
}

// A failing share leaves the others running to their end; only then does the call give the failure.
TEST(WorkerPool, RunSharesRethrowsTheFirstFailureOnceEveryShareEnded)
{
    struct Case {
        std::size_t cores;
        std::vector<std::size_t> failing;
        std::string thrown;
    };
    for (const Case& c : {Case{1, {1, 4}, "share 1"}, Case{4, {2}, "share 2"}}) {
        constexpr std::size_t Shares = 8;
        WorkerPool pool(c.cores);
        std::vector<std::atomic<int>> finished(Shares);
        std::string caught;
        try {
            pool.RunShares(Shares, [&](std::size_t i) {
                if (std::find(c.failing.begin(), c.failing.end(), i) != c.failing.end())
                    throw std::runtime_error("share " + std::to_string(i));
                std::this_thread::sleep_for(10ms);
                ++finished.at(i);
            });
        } catch (const std::runtime_error& error) {
            caught = error.what();
            for (std::size_t i = 0; i < Shares; ++i)
                EXPECT_EQ(finished[i].load(), std::find(c.failing.begin(), c.failing.end(), i) == c.failing.end())
                    << c.cores << " cores, share " << i;
        }
        EXPECT_EQ(caught, c.thrown) << c.cores << " cores";
    }
}

// Two tasks that each wait for the other's signal finish only if both run at once.
TEST(WorkerPool, StartedTasksRunAtOnce)
{
    WorkerPool pool(1);
    Meeting meeting(2);
    std::atomic<int> met{0};
    std::optional<WorkerPool::Task> first = pool.Start([&] { met += meeting.Arrive(); });
    std::optional<WorkerPool::Task> second = pool.Start([&] { met += meeting.Arrive(); });
    ASSERT_TRUE(first && second);
    first->Wait();
    second->Wait();
    EXPECT_EQ(met.load(), 2);
}

TEST(WorkerPool, ThreadsAreReusedAcrossTasksAndCalls)
{
    WorkerPool pool(3);
    SeenThreads seen;
    auto task = [&pool, &seen] {
        std::optional<WorkerPool::Task> started = pool.Start([&seen] { seen.Note(); });
        ASSERT_TRUE(started);
        started->Wait();
    };
    // A task waited for leaves its thread idle for the next.
    for (int round = 0; round < 10; ++round)
        task();
    EXPECT_EQ(seen.Others().size(), 1u);
    for (int round = 0; round < 20; ++round) {
        task();
        pool.RunShares(6, [&seen](std::size_t) {
            seen.Note();
            std::this_thread::sleep_for(100us);
        });
    }
    EXPECT_LE(seen.Others().size(), pool.Cores() - 1);
}

TEST(WorkerPool, TaskWaitRethrowsOnceAndTheTaskWaitsForItsWork)
{
    WorkerPool pool(2);
    std::optional<WorkerPool::Task> failing = pool.Start([] { throw std::runtime_error("task failed"); });
    ASSERT_TRUE(failing);
    try {
        failing->Wait();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "task failed");
    }
    EXPECT_NO_THROW(failing->Wait());

    // Let go of without a wait, and replaced by another: each waits, and what
    // the work throws goes nowhere.
    std::atomic<int> finished{0};
    auto slow = [&finished] {
        std::this_thread::sleep_for(20ms);
        ++finished;
        throw std::runtime_error("unheard");
    };
    {
        std::optional<WorkerPool::Task> dropped = pool.Start(slow);
        ASSERT_TRUE(dropped);
    }
    EXPECT_EQ(finished.load(), 1);
    std::optional<WorkerPool::Task> replaced = pool.Start(slow);
    ASSERT_TRUE(replaced);
    replaced = pool.Start([] {});
    EXPECT_EQ(finished.load(), 2);
}

} // namespace
} // namespace yc
