#include "cli/tests/tool_run.h"
#include "platform/posix/tests/child_process.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <random>
#include <string>

namespace yc {
namespace {

using clitest::ReachableTool;
using clitest::RunTool;
using clitest::ToolRun;
using testing_support::ScratchFolder;

// In the child: another user, when root (whom no process limit binds), who
// may start at most `threads` threads beside the first.
std::function<void()> WithThreadsLimited(rlim_t threads)
{
    return [threads] {
#if defined(__SANITIZE_ADDRESS__)
        // The leak check at exit stops the process from a thread of its own,
        // which the limit does not leave: the tool is checked for leaks elsewhere.
        const char* options = std::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS", (std::string(options ? options : "") + ":detect_leaks=0").c_str(), 1);
#endif
        const rlimit limit{1 + threads, 1 + threads};
        if (!testing_support::BecomeAnotherUserWhenRoot() || ::setrlimit(RLIMIT_NPROC, &limit) != 0)
            ::_exit(126);
    };
}

// With few threads or none to start, every command ends in its own outcome,
// held whole and in pieces: slower, never an abort.
TEST(YanchuanFileUnderAThreadLimit, EveryCommandEndsInItsOwnOutcome)
{
    ScratchFolder folder;
    ASSERT_EQ(::chmod(folder.root().c_str(), 0777), 0);
    const ReachableTool tool;
    // Past 64 MiB, a file held whole is read by two threads.
    std::string content((65 << 20) + 3, '\0');
    std::mt19937 gen(3);
    for (char& c : content)
        c = static_cast<char>(gen());
    folder.put("plain", content);
    const auto path = [&folder](const char* name) { return (folder.root() / name).string(); };
    const auto run = [&](rlim_t threads, std::vector<std::string> args) {
        args.insert(args.begin() + 1, {"--scrypt-cost", "10,8,1", "--password-stdin"});
        return RunTool(args, "pw\n", WithThreadsLimited(threads), tool.path());
    };
    for (const char* limit : {"1G", "8M"})
        for (rlim_t threads : {rlim_t{0}, rlim_t{2}}) {
            SCOPED_TRACE(testing::Message() << "memory limit " << limit << ", " << threads << " more threads");
            const ToolRun encrypted = run(threads, {"encrypt", "--memory-limit", limit, path("plain"), path("sealed")});
            ASSERT_EQ(encrypted.code, 0) << encrypted.err;
            const ToolRun decrypted = run(threads, {"decrypt", "--memory-limit", limit, path("sealed"), path("back")});
            EXPECT_EQ(decrypted.code, 0) << decrypted.err;
            EXPECT_TRUE(folder.get("back") == content);
            const ToolRun verified = run(threads, {"verify", "--memory-limit", limit, path("sealed")});
            EXPECT_EQ(verified.code, 0) << verified.err;
            const ToolRun wrong =
                RunTool({"decrypt", "--password-stdin", "--memory-limit", limit, path("sealed"), path("other")},
                        "pW\n", WithThreadsLimited(threads), tool.path());
            EXPECT_EQ(wrong.code, 10) << wrong.err;
            std::filesystem::remove(folder.root() / "sealed");
            std::filesystem::remove(folder.root() / "back");
        }
}

} // namespace
} // namespace yc
