#pragma once

namespace yc::crypto {

// Which 512-bit instruction sets this CPU has and the system saves the registers
// of; without them the code that uses them must not run.
struct WideInstructions {
    bool aes = false;    // VAES with AVX-512 F and BW, and AES-NI
    bool clmul = false;  // VPCLMULQDQ with AVX-512 F and BW, and PCLMULQDQ
};

const WideInstructions& DetectedWideInstructions();

} // namespace yc::crypto
