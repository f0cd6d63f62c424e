#pragma once
#include "format/engine.h"
#include "platform/crypto_services.h"

#include <memory>
#include <string>

namespace yc::format {

// Lowercase hex of the first 16 bytes of SHA-256(label || 64-bit length || the
// SHA-256 of each 16 MiB leaf in order): 32 characters whatever the thread count.
std::string LeafDigest(Engine& engine, ByteView data);
// The same digest over data given in pieces, its leaves shared out in turn
// between `lanes` lanes (at least one).
std::unique_ptr<DigestPieces> LeafDigestInPieces(Engine& engine, int lanes);

// Lowercase hexadecimal of `data`.
std::string ToHex(ByteView data);

} // namespace yc::format
