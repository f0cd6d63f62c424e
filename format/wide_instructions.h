#pragma once

namespace yc::format {

// Which 512-bit instruction sets this CPU has and the system saves the registers
// of; without them the code that uses them must not run.
struct WideInstructions {
    bool aes = false;    // VAES with AVX-512 F and BW, and AES-NI
    bool clmul = false;  // VPCLMULQDQ with AVX-512 F and BW, and PCLMULQDQ
};

// What this machine has, as far as the wide paths may be used.
WideInstructions UsableWideInstructions();

// Off, the wide paths are not used even where the CPU has them: tests run the
// binding's paths this way on a machine that has both.
void AllowWideInstructions(bool allowed);

} // namespace yc::format
