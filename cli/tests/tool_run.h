#pragma once
#include "platform/tests/scratch_folder.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace yc::clitest {

struct ToolRun {
    int code = -1;
    std::string out;
    std::string err;
};

inline std::string Drain(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

inline int ExitCodeOf(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

[[noreturn]] inline void Exec(const std::vector<std::string>& args, const std::string& tool = YC_FILE_TOOL)
{
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Runs `tool` with `input` on standard input and no terminal, after `inChild`
// has set up the child it runs in.
inline ToolRun RunTool(const std::vector<std::string>& args, const std::string& input,
                       const std::function<void()>& inChild = {}, const std::string& tool = YC_FILE_TOOL)
{
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0)
        return {};
    // A tool that ends before reading its input (a usage error) must not take the
    // test down with SIGPIPE; the write then just fails.
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &before);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGPIPE, SIG_DFL);  // the tool gets the default, as from a shell
        ::setsid();  // no controlling terminal: /dev/tty cannot be opened
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            ::close(fd);
        if (inChild)
            inChild();
        Exec(args, tool);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ssize_t written = ::write(in[1], input.data(), input.size());
    (void)written;
    ::close(in[1]);
    ::sigaction(SIGPIPE, &before, nullptr);
    ToolRun run;
    run.out = Drain(out[0]);
    run.err = Drain(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    run.code = ExitCodeOf(pid);
    return run;
}

// The tool copied into a folder every user may enter, for a run as another
// user: the build may lie in a folder only its owner enters (a clone in a home
// folder of mode 0700), where that user could not start it.
class ReachableTool {
public:
    ReachableTool()
    {
        namespace fs = std::filesystem;
        std::error_code error;
        fs::permissions(folder_.root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec,
                        error);
        fs::copy_file(YC_FILE_TOOL, path_, error);
    }
    const std::string& path() const { return path_; }

private:
    testing_support::ScratchFolder folder_;
    const std::string path_ = (folder_.root() / "yanchuan-file").string();
};

} // namespace yc::clitest
