#include "platform/huge_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace yc {
namespace {

constexpr std::size_t Size = 64 * 1024 * 1024;

struct Mapping {
    Mapping() : data(static_cast<unsigned char*>(::mmap(nullptr, Size, PROT_READ | PROT_WRITE,
                                                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))) {}
    ~Mapping() { ::munmap(data, Size); }
    std::size_t ResidentPages() const
    {
        std::vector<unsigned char> resident(Size / 4096);
        if (::mincore(data, Size, resident.data()) != 0)
            return 0;
        std::size_t count = 0;
        for (unsigned char page : resident)
            count += page & 1;
        return count;
    }
    unsigned char* data;
};

// The helpers fault every page in, and change nothing already written.
TEST(FaultInAhead, FaultsEveryPageInAndKeepsTheContent)
{
    Mapping buffer;
    ASSERT_NE(buffer.data, MAP_FAILED);
    if (::madvise(buffer.data, 4096, MADV_POPULATE_WRITE) != 0)
        GTEST_SKIP() << "this kernel cannot populate a mapping in advance";
    std::memset(buffer.data, 0x5A, 3 * 4096);
    {
        const FaultInAhead faulting(buffer.data, Size, 3);
    }
    EXPECT_EQ(buffer.ResidentPages(), Size / 4096);
    for (std::size_t i = 0; i < 3 * 4096; ++i)
        ASSERT_EQ(buffer.data[i], 0x5A) << i;
}

// Only a speed-up: with no thread to spare it starts none and throws nothing.
TEST(FaultInAhead, WithoutAThreadToSpareTheBufferIsJustFilledAsUsual)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root is not held to a process limit: the child runs as nobody.
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            ::_exit(3);
        const rlimit none{1, 1};
        if (::setrlimit(RLIMIT_NPROC, &none) != 0)
            ::_exit(4);
        Mapping buffer;
        try {
            const FaultInAhead faulting(buffer.data, Size, 3);
            std::memset(buffer.data, 1, Size);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace yc
