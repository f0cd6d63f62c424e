#pragma once
#include "platform/bytes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace yc {

// The whole regular file at an OS path in one buffer of its size; nothing when it
// cannot be read (a missing path, a folder, a read error).
std::optional<Bytes> readWholeFile(const std::string& osPath);

} // namespace yc
