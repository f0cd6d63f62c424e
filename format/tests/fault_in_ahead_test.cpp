/*
 * Checks that a large buffer's pages are brought in by pool helpers without harm to its content,
 * and that a lack of threads stays harmless.
 */
#include "format/fault_in_ahead.h"
#include "platform/posix/tests/thread_limit.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <vector>

namespace yc::format {
namespace {

constexpr std::size_t Size = 64 * 1024 * 1024;

// A fresh anonymous mapping has no resident pages until they are touched, so the pages counted
// later were brought in by the test.
struct Mapping {
    Mapping() : data(static_cast<unsigned char*>(::mmap(nullptr, Size, PROT_READ | PROT_WRITE,
                                                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))) {}
    ~Mapping() { ::munmap(data, Size); }
    std::size_t ResidentPages() const
    {
        std::vector<unsigned char> resident(Size / 4096);
        // mincore gives a byte per 4096-byte page, with residence in its lowest bit. On failure
        // the count is 0, which fails the comparison with 16384.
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
    // Probes for kernel support, and brings in the first page.
    if (::madvise(buffer.data, 4096, MADV_POPULATE_WRITE) != 0)
        GTEST_SKIP() << "this kernel cannot populate a mapping in advance";
    std::memset(buffer.data, 0x5A, 3 * 4096);
    {
        // The inner scope destroys the helper object before its pool, and both before the pages
        // are counted.
        WorkerPool pool(4);
        const FaultInAhead faulting(pool, buffer.data, Size, 3);
    }
    EXPECT_EQ(buffer.ResidentPages(), Size / 4096);
    for (std::size_t i = 0; i < 3 * 4096; ++i)
        ASSERT_EQ(buffer.data[i], 0x5A) << i;
}

// Only a speed-up: with no thread to spare it starts none and throws nothing.
TEST(FaultInAhead, WithoutAThreadToSpareTheBufferIsJustFilledAsUsual)
{
    // The function's result becomes the outcome: 0 gives "exit 0", an exception gives 1.
    const std::string outcome = testing_support::OutcomeWithThreadsLimited(0, 20, [] {
        Mapping buffer;
        try {
            WorkerPool pool(4);
            const FaultInAhead faulting(pool, buffer.data, Size, 3);
            std::memset(buffer.data, 1, Size);
        } catch (...) {
            return 1;
        }
        return 0;
    });
    EXPECT_EQ(outcome, "exit 0");
}

} // namespace
} // namespace yc::format
