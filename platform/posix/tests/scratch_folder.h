#pragma once
#include "platform/text.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace yc::testing_support {

// A fresh folder per test, removed afterwards, with raw byte access to its files.
class ScratchFolder {
public:
    // `parent` ends with a separator.
    explicit ScratchFolder(const std::string& parent = ::testing::TempDir())
    {
        std::string pattern = parent + "yc-posix-XXXXXX";
        root_ = ::mkdtemp(pattern.data()) ? pattern : std::string{};
    }
    ~ScratchFolder() { std::filesystem::remove_all(root_); }

    const std::filesystem::path& root() const { return root_; }
    // The path as the system passes it: a GB18030 Text.
    Text text(const std::string& relativeUtf8) const { return Text::fromUtf8((root_ / relativeUtf8).string()); }

    void put(const std::string& relativeUtf8, const std::string& bytes) const
    {
        std::ofstream(root_ / relativeUtf8, std::ios::binary) << bytes;
    }
    std::string get(const std::string& relativeUtf8) const
    {
        std::ifstream in(root_ / relativeUtf8, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void makeFolder(const std::string& relativeUtf8) const { std::filesystem::create_directories(root_ / relativeUtf8); }

    // Every entry below the root with its content ("/" for a folder): equal
    // snapshots mean nothing was changed, added or left behind.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> state;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
            std::string relative = std::filesystem::relative(entry.path(), root_).string();
            state[relative] = entry.is_directory() ? "/" : get(relative);
        }
        return state;
    }

private:
    std::filesystem::path root_;
};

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
