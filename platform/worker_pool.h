#pragma once
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace yc {

// The threads of one operation's parallel work, started when first needed and
// kept for reuse until the pool ends. Where no thread can be started the work
// runs on the calling thread: slower, same outcome. Safe to call from several
// threads at once, and from inside its own work.
class WorkerPool {
public:
    // `cores`: how many threads one parallel call shares its work among (at least 1).
    explicit WorkerPool(std::size_t cores);
    // Waits for running tasks, then joins every thread.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t Cores() const;

    // Runs work(i) for every i below `shares` and returns when all are done.
    // The caller takes part and runs every share no pool thread has taken, so
    // the call completes with no thread to spare and when nested in a share or
    // a task. At most Cores() - 1 pool threads take shares at once, across all
    // calls: calls at the same time share the cores instead of crowding them.
    // Once all shares ended, rethrows what the first failing share threw.
    void RunShares(std::size_t shares, const std::function<void(std::size_t)>& work);

    // Long-running work that holds a thread of its own until it returns.
    class Task {
    public:
        Task(Task&&) noexcept = default;
        // Waits for the work this task held, as its destructor does.
        Task& operator=(Task&& other) noexcept;
        // Waits for the work if not yet waited for; never throws.
        ~Task();
        // Waits; rethrows what the work threw (once).
        void Wait();

    private:
        friend class WorkerPool;
        struct End;
        explicit Task(std::shared_ptr<End> end) : end_(std::move(end)) {}
        // Waits for the work; gives what it threw.
        std::exception_ptr Settle() noexcept;

        std::shared_ptr<End> end_;
    };

    // Runs `work` on an idle pool thread or a new one. Empty when no thread is
    // idle and none can be started: the caller then runs the work itself or
    // goes without.
    std::optional<Task> Start(std::function<void()> work);

private:
    struct Call;
    struct PendingTask {
        std::function<void()> work;
        std::shared_ptr<Task::End> end;
    };

    void Serve();
    void RunTask(PendingTask& task, std::unique_lock<std::mutex>& lock);
    void ServeShares(std::unique_lock<std::mutex>& lock);
    void Invite(Call& call);
    void Withdraw(const Call& call);
    bool StartThread();

    const std::size_t cores_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::thread> threads_;
    // Each has a thread promised to it, idle or new: it never waits long.
    std::vector<PendingTask> tasks_;
    // Calls whose shares pool threads may still join, oldest first.
    std::vector<Call*> calls_;
    // Waiting threads no work has been promised to.
    std::size_t idle_ = 0;
    // Threads promised to shares or taking them, at most cores_ - 1.
    std::size_t helpers_ = 0;
    // Of those, the ones promised but not yet woken.
    std::size_t shareWakes_ = 0;
    bool ending_ = false;
};

} // namespace yc
