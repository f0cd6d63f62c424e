#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

namespace yc::testing_support {

// Runs `body` in a child process that may start at most `moreThreads` threads
// (all the user's processes counted), within `seconds`. Gives "exit N" with
// the child's exit code, or "signal N" for a child that was ended.
inline std::string OutcomeWithThreadsLimited(rlim_t moreThreads, unsigned seconds, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return "no child";
    if (child == 0) {
        ::alarm(seconds);  // a hang ends the child with SIGALRM
        // Root is not held to a process limit: the child runs as nobody.
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            ::_exit(125);
        const rlimit limit{1 + moreThreads, 1 + moreThreads};
        if (::setrlimit(RLIMIT_NPROC, &limit) != 0)
            ::_exit(126);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return "lost child";
    return WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                             : "signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

} // namespace yc::testing_support
