#pragma once
#include "format/crypto_params.h"
#include "format/primitives.h"
#include "platform/crypto_services.h"

#include <memory>
#include <string>

namespace yc::crypto {

// Layout: a clear header (signature, version, level, scrypt parameters, salt,
// HMAC of all that), then records: an integer in the clear, or a text or block
// as AES-256-GCM chunks of at most ChunkSize, then an end record. Integers are
// bound into the next chunk's associated data.
inline constexpr std::size_t ChunkSize = 1024 * 1024;

// Null when the target's folder cannot take a new file or the parameters are
// outside WithinScryptLimits.
std::unique_ptr<ProtectedStream> CreateProtectedStream(const std::string& path, ByteView password, int level,
                                                       const ScryptParams& params);
// Null when the path is not an existing regular file that can be opened.
std::unique_ptr<ProtectedStream> OpenProtectedStream(const std::string& path, ByteView password, int level);

} // namespace yc::crypto
