/*
 * Detects once which 512-bit AES and carry-less multiply paths the CPU and the system support, and
 * answers with that or, while AllowWideInstructions has them off, with neither.
 */
#include "format/wide_instructions.h"

#include <cpuid.h>

#include <atomic>
#include <cstdint>

namespace yc::format {
namespace {

constexpr bool Bit(unsigned value, int bit) { return (value >> bit & 1u) != 0; }

WideInstructions Detect()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return {};
    const bool aesNi = Bit(c, 25), pclmul = Bit(c, 1), ssse3 = Bit(c, 9), sse41 = Bit(c, 19), osxsave = Bit(c, 27);
    // XGETBV below faults unless the system has set OSXSAVE.
    if (!osxsave)
        return {};
    // The system must save the SSE, AVX and all three AVX-512 register states.
    std::uint32_t xcr0Low = 0, xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
    constexpr std::uint32_t WideStates = 0xE6;
    if ((xcr0Low & WideStates) != WideStates)
        return {};
    // This overwrites a to d, so leaf 1's bits were copied out first.
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return {};
    const bool avx512 = Bit(b, 16) && Bit(b, 30);  // F and BW
    const bool vaes = Bit(c, 9), vpclmul = Bit(c, 10);
    return {avx512 && vaes && aesNi && sse41, avx512 && vpclmul && pclmul && ssse3 && sse41};
}

std::atomic<bool> allowedWide = true;

} // namespace

WideInstructions UsableWideInstructions()
{
    // The CPU is asked once, the switch on each call.
    static const WideInstructions detected = Detect();
    return allowedWide ? detected : WideInstructions{};
}

void AllowWideInstructions(bool allowed)
{
    allowedWide = allowed;
}

} // namespace yc::format
