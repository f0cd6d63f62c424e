#pragma once
#include "format/engine.h"
#include "platform/crypto_params.h"

#include <cstdint>
#include <span>

namespace yc::format {

// The costs scrypt accepts: at most twice the delivered setting's table
// (512 MiB) and twice its time, so a crafted file header costs neither memory
// nor minutes. Writers keep to them too, so every file written can be read.
bool WithinScryptLimits(const ScryptParams& params);

// scrypt (RFC 7914): its mixing here, PBKDF2-HMAC-SHA256 from the primitives.
// Its large table sits on huge pages, faulted in ahead by helpers on the pool,
// which on this machine saves more time than the mixing itself takes. False for
// costs outside WithinScryptLimits.
bool Scrypt(Engine& engine, ByteView password, ByteView salt, const ScryptParams& params,
            std::span<std::uint8_t> out);

} // namespace yc::format
