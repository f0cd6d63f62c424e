#pragma once
#include "platform/bytes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace yc {

// The whole regular file at an OS path in one buffer of its size; nothing when it
// cannot be read (a missing path, a folder, a read error).
std::optional<Bytes> readWholeFile(const std::string& osPath);

// Replaces or creates the file at an OS path so that it is either as it was or holds
// exactly `content`: a temporary file beside it is written, flushed to disk and
// renamed over it. On failure no temporary file is left.
bool writeWholeFileAtomically(const std::string& osPath, std::span<const std::uint8_t> content);

} // namespace yc
