#include "platform/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <system_error>

namespace yc {

// How a task ended. Not a std::promise: that keeps a share of what the work
// threw on the pool thread after the end is told, counted inside the standard
// library where ThreadSanitizer cannot see it. Here it is handed over under
// the mutex and the pool thread keeps none.
struct WorkerPool::Task::End {
    std::mutex mutex;
    std::condition_variable told;
    bool ended = false;
    std::exception_ptr thrown;
};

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
    // Listed even with no thread free, so threads that end other calls join it.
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
    // A vector of threads keeps its elements when emplace_back throws. A thread
    // refused (a limit on threads) or without memory for its start is the same
    // to the caller: one thread fewer.
    try {
        threads_.emplace_back([this] { Serve(); });
        return true;
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::optional<WorkerPool::Task> WorkerPool::Start(std::function<void()> work)
{
    PendingTask task{std::move(work), std::make_shared<Task::End>()};
    std::shared_ptr<Task::End> end = task.end;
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
    return Task(std::move(end));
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
    // Released ahead of telling the end: the waiter may own what the work refers to.
    task.work = nullptr;
    // Idle ahead of telling the end, so that a Start right after the wait reuses this thread.
    lock.lock();
    ++idle_;
    {
        const std::lock_guard told(task.end->mutex);
        task.end->thrown = std::move(thrown);
        task.end->ended = true;
    }
    task.end->told.notify_all();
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
        end_ = std::move(other.end_);
    }
    return *this;
}

WorkerPool::Task::~Task()
{
    Settle();
}

void WorkerPool::Task::Wait()
{
    if (const std::exception_ptr thrown = Settle())
        std::rethrow_exception(thrown);
}

std::exception_ptr WorkerPool::Task::Settle() noexcept
{
    if (!end_)
        return nullptr;
    std::exception_ptr thrown;
    {
        std::unique_lock lock(end_->mutex);
        end_->told.wait(lock, [this] { return end_->ended; });
        thrown = std::move(end_->thrown);
    }
    end_.reset();
    return thrown;
}

} // namespace yc
