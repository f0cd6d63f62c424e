#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <fstream>
#include <functional>

namespace yc::testing_support {

// In a child: when it runs as root, who reads and writes everything, it goes on
// as another user (nobody), whom permission bits bind; false when it cannot.
inline bool BecomeAnotherUserWhenRoot()
{
    constexpr uid_t Other = 65534;
    return ::geteuid() != 0 || (::setgid(Other) == 0 && ::setuid(Other) == 0);
}

// Whether `check` holds in a child process once `prepare` has succeeded there.
inline bool HoldsInAChild(const std::function<bool()>& prepare, const std::function<bool()>& check)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (!prepare())
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether `check` holds for a user whom permission bits bind: run in a child,
// as another user when the tests run as root. That user must be able to reach
// what it checks.
inline bool HoldsForAnotherUser(const std::function<bool()>& check)
{
    return HoldsInAChild(BecomeAnotherUserWhenRoot, check);
}

// Whether `check` holds in a child that may map only `spare` bytes more than
// it has mapped already: allocations beyond that fail, as on a machine short of
// memory. The address sanitizer maps far more than any such limit leaves.
inline bool HoldsWithLittleMemory(const std::function<bool()>& check, std::size_t spare)
{
    const auto limitMapping = [spare] {
        std::ifstream statm("/proc/self/statm");
        std::size_t pages = 0;
        statm >> pages;
        const rlimit limit{pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + spare, RLIM_INFINITY};
        return statm && ::setrlimit(RLIMIT_AS, &limit) == 0;
    };
    return HoldsInAChild(limitMapping, check);
}

// Lets no write grow a file beyond `bytes` while it lives: a real write failure
// that root cannot step over, unlike permission bits.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

} // namespace yc::testing_support
