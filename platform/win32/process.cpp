#include "platform/process.h"

#include "platform/secure_wipe.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <bit>

namespace yc {
namespace {

// A crash ends the process at once: Windows Error Reporting, which the
// default handler would call, never writes the memory into a dump.
LONG WINAPI EndWithoutReport(EXCEPTION_POINTERS*)
{
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_CONTINUE_SEARCH;
}

// Other processes of this user may see that the process runs and end it, but
// not read its memory. Owner Rights takes the place of what an owner may do
// without asking, so the DACL cannot be rewritten by them either.
void KeepOtherProcessesOut()
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;0x00101001;;;OW)", SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    if (GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) && present)
        SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl,
                        nullptr);
    LocalFree(descriptor);
}

} // namespace

std::size_t UsableCores()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<std::size_t>(std::popcount(static_cast<std::uint64_t>(process)));
    SYSTEM_INFO machine{};
    GetSystemInfo(&machine);
    return machine.dwNumberOfProcessors > 0 ? machine.dwNumberOfProcessors : 1;
}

bool FitsInMemory(std::uint64_t size)
{
    MEMORYSTATUSEX machine{};
    machine.dwLength = sizeof machine;
    if (!GlobalMemoryStatusEx(&machine))
        return true;  // unknown: the allocation itself decides
    // The commit limit: the machine's memory and its page files together.
    return size <= machine.ullTotalPageFile;
}

void KeepSecretsOutOfCoreDumps()
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(EndWithoutReport);
    KeepOtherProcessesOut();
}

// Windows offers no call to leave a range out of a dump; the process-wide
// setting covers it.
void ExcludeFromCoreDumps(void*, std::size_t) noexcept {}

void* MapSecretPage() noexcept
{
    void* page = VirtualAlloc(nullptr, SecretPageSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!page)
        return nullptr;
    // Refused only beyond the process's working set minimum, which a few pages
    // stay within; unlocked, the page is still wiped.
    VirtualLock(page, SecretPageSize);
    return page;
}

void UnmapSecretPage(void* page) noexcept
{
    if (!page)
        return;
    secureWipe(page, SecretPageSize);
    VirtualUnlock(page, SecretPageSize);
    VirtualFree(page, 0, MEM_RELEASE);
}

// Large pages need a privilege a desktop user does not hold: only advice.
void AdviseHugePages(void*, std::size_t) noexcept {}

bool FaultPagesIn(void*, std::size_t) noexcept { return false; }

} // namespace yc
