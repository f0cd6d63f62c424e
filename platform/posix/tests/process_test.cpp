#include "platform/bytes.h"
#include "platform/process.h"
#include "platform/posix/tests/mapping_flags.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace yc {
namespace {

using testing_support::LeftOutOfCoreDumps;

TEST(CoreDumps, TheProcessSettingAllowsNoDumpAtAll)
{
    // In a child, so the test runner keeps its own settings.
    const pid_t child = ::fork();
    if (child == 0) {
        KeepSecretsOutOfCoreDumps();
        rlimit core{};
        const bool off = ::prctl(PR_GET_DUMPABLE) == 0 && ::getrlimit(RLIMIT_CORE, &core) == 0 &&
                         core.rlim_cur == 0 && core.rlim_max == 0;
        ::_exit(off ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(CoreDumps, LargeContentBuffersAreLeftOut)
{
    Bytes content(8 * 1024 * 1024);
    EXPECT_TRUE(LeftOutOfCoreDumps(content.data() + content.size() / 2));

    alignas(4096) static std::uint8_t page[3 * 4096];
    ExcludeFromCoreDumps(page + 100, sizeof page - 100);
    EXPECT_TRUE(LeftOutOfCoreDumps(page + 4096));
    // Only whole pages inside the buffer: the first page is shared with what lies before it.
    EXPECT_FALSE(LeftOutOfCoreDumps(page));
}

// Under a CPU mask (taskset, a container's cpuset) the threads are as many as
// the cores the process may run on, not the machine's.
TEST(UsableCores, AreTheCoresTheProcessMayRunOn)
{
    cpu_set_t before;
    ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(UsableCores(), static_cast<std::size_t>(CPU_COUNT(&before)));
    int first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(UsableCores(), 1u);
    ASSERT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);
}

} // namespace
} // namespace yc
