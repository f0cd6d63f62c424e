#include "platform/process.h"

#include "platform/path.h"

#include <sched.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <thread>
#include <vector>

namespace yc {
namespace {

constexpr std::uintptr_t Page = 4096;

struct WholePages {
    WholePages(void* data, std::size_t size)
        : begin((reinterpret_cast<std::uintptr_t>(data) + Page - 1) & ~(Page - 1)),
          end((reinterpret_cast<std::uintptr_t>(data) + size) & ~(Page - 1))
    {
    }
    bool Empty() const { return !begin || end <= begin; }
    void* Start() const { return reinterpret_cast<void*>(begin); }
    std::size_t Size() const { return end - begin; }

    std::uintptr_t begin, end;
};

} // namespace

std::size_t UsableCores()
{
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<std::size_t>(std::max(1, CPU_COUNT(&allowed)));
    return std::max(1u, std::thread::hardware_concurrency());
}

bool FitsInMemory(std::uint64_t size)
{
    struct sysinfo machine {};
    if (::sysinfo(&machine) != 0)
        return true;  // unknown: the allocation itself decides
    const std::uint64_t total = (std::uint64_t{machine.totalram} + machine.totalswap) * machine.mem_unit;
    return size <= total;
}

void KeepSecretsOutOfCoreDumps()
{
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

void ExcludeFromCoreDumps(void* data, std::size_t size) noexcept
{
    const WholePages pages(data, size);
    if (!pages.Empty())
        ::madvise(pages.Start(), pages.Size(), MADV_DONTDUMP);
}

void* MapSecretPage() noexcept
{
    static_assert(SecretPageSize == Page);
    void* page = ::mmap(nullptr, SecretPageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        return nullptr;
    ::madvise(page, SecretPageSize, MADV_DONTDUMP);
    // Refused only beyond the user's limit of locked memory, which a few pages
    // stay within; unlocked, the page is still wiped.
    ::mlock(page, SecretPageSize);
    return page;
}

void UnmapSecretPage(void* page) noexcept
{
    if (!page)
        return;
    ::explicit_bzero(page, SecretPageSize);
    ::munmap(page, SecretPageSize);
}

void AdviseHugePages(void* data, std::size_t size) noexcept
{
    constexpr std::size_t Worthwhile = 4 * 1024 * 1024;
    const WholePages pages(data, size);
    // Only advice: without it the buffer works the same, just slower to fill.
    if (size >= Worthwhile && !pages.Empty())
        ::madvise(pages.Start(), pages.Size(), MADV_HUGEPAGE);
}

bool FaultPagesIn(void* data, std::size_t size) noexcept
{
    const WholePages pages(data, size);
    // Older kernels lack the advice.
    return pages.Empty() || ::madvise(pages.Start(), pages.Size(), MADV_POPULATE_WRITE) == 0;
}

std::string runDirOsPath()
{
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return {};
    std::string exe(buf.data(), static_cast<std::size_t>(n));
    std::size_t slash = exe.rfind('/');
    return slash == 0 ? "/" : exe.substr(0, slash);
}

} // namespace yc
