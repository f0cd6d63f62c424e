#include "platform/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>

namespace yc {

// One RunShares call, on its caller's stack. Pool threads join it only under
// the pool's mutex and while it is listed; the caller returns only once none
// is inside.
struct WorkerPool::Call {
    const std::function<void(std::size_t)>& work;
    const std::size_t shares;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    // Written only by the thread that set `failed`; read by the caller once
    // every pool thread has left.
    std::exception_ptr error;
    // Pool threads inside, under the pool's mutex.
    std::size_t inside = 0;
    std::condition_variable left;

    // Takes shares until none is left. What a share throws is kept for the
    // caller: thrown on a pool thread, it would end the process.
    void TakeShares()
    {
        for (std::size_t i = next.fetch_add(1, std::memory_order_relaxed); i < shares;
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            try {
                work(i);
            } catch (...) {
                if (!failed.exchange(true))
                    error = std::current_exception();
            }
        }
    }
};

WorkerPool::WorkerPool(std::size_t cores) : cores_(std::max<std::size_t>(cores, 1)) {}

WorkerPool::~WorkerPool()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

std::size_t WorkerPool::Cores() const
{
    return cores_;
}

void WorkerPool::RunShares(std::size_t shares, const std::function<void(std::size_t)>& work)
{
    Call call{work, shares};
    // Listed even when no thread is free now, so threads that end other calls join it.
    const bool listed = shares > 1 && cores_ > 1;
    if (listed)
        Invite(call);
    call.TakeShares();
    if (listed) {
        std::unique_lock lock(mutex_);
        Withdraw(call);
        call.left.wait(lock, [&call] { return call.inside == 0; });
    }
    if (call.error)
        std::rethrow_exception(call.error);
}

void WorkerPool::Invite(Call& call)
{
    std::size_t woken = 0;
    {
        const std::lock_guard lock(mutex_);
        calls_.push_back(&call);
        const std::size_t wanted = std::min(call.shares - 1, cores_ - 1 - helpers_);
        woken = std::min(wanted, idle_);
        idle_ -= woken;
        std::size_t promised = woken;
        // One failed start means the limit is reached: the caller does the rest.
        while (promised < wanted && StartThread())
            ++promised;
        helpers_ += promised;
        shareWakes_ += promised;
    }
    for (std::size_t i = 0; i < woken; ++i)
        wake_.notify_one();
}

void WorkerPool::Withdraw(const Call& call)
{
    const auto listed = std::find(calls_.begin(), calls_.end(), &call);
    if (listed != calls_.end())
        calls_.erase(listed);
    // Threads promised to shares and not yet awake would find nothing left:
    // idle again, a Start right after the call reuses them.
    if (calls_.empty()) {
        idle_ += shareWakes_;
        helpers_ -= shareWakes_;
        shareWakes_ = 0;
    }
}

bool WorkerPool::StartThread()
{
    // A vector of threads keeps its elements when emplace_back throws.
    try {
        threads_.emplace_back([this] { Serve(); });
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

std::optional<WorkerPool::Task> WorkerPool::Start(std::function<void()> work)
{
    PendingTask task{std::move(work), {}};
    std::future<void> ended = task.ended.get_future();
    bool wakeIdle = false;
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        if (idle_ > 0) {
            --idle_;
            wakeIdle = true;
        } else if (!StartThread()) {
            tasks_.pop_back();
            return std::nullopt;
        }
    }
    if (wakeIdle)
        wake_.notify_one();
    return Task(std::move(ended));
}

// Work is promised to waiting threads by number, not to one in particular:
// whichever wakes first takes it.
void WorkerPool::Serve()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !tasks_.empty() || shareWakes_ > 0 || ending_; });
        if (!tasks_.empty()) {
            PendingTask task = std::move(tasks_.back());
            tasks_.pop_back();
            RunTask(task, lock);
        } else if (shareWakes_ > 0) {
            --shareWakes_;
            ServeShares(lock);
        } else {
            return;
        }
    }
}

void WorkerPool::RunTask(PendingTask& task, std::unique_lock<std::mutex>& lock)
{
    lock.unlock();
    std::exception_ptr thrown;
    try {
        task.work();
    } catch (...) {
        thrown = std::current_exception();
    }
    // What the work holds is released before its end is told.
    task.work = nullptr;
    lock.lock();
    // Idle before the end is told, so that a Start right after the wait reuses this thread.
    ++idle_;
    if (thrown)
        task.ended.set_exception(thrown);
    else
        task.ended.set_value();
}

void WorkerPool::ServeShares(std::unique_lock<std::mutex>& lock)
{
    while (!calls_.empty()) {
        Call& call = *calls_.front();
        ++call.inside;
        lock.unlock();
        call.TakeShares();
        lock.lock();
        Withdraw(call);
        // Told under the mutex: once the caller sees none inside, it may end the call.
        if (--call.inside == 0)
            call.left.notify_one();
    }
    --helpers_;
    ++idle_;
}

// Task

WorkerPool::Task& WorkerPool::Task::operator=(Task&& other) noexcept
{
    if (this != &other) {
        Settle();
        ended_ = std::move(other.ended_);
    }
    return *this;
}

WorkerPool::Task::~Task()
{
    Settle();
}

void WorkerPool::Task::Wait()
{
    if (ended_.valid())
        ended_.get();
}

void WorkerPool::Task::Settle() noexcept
{
    if (ended_.valid())
        ended_.wait();
}

} // namespace yc
