#pragma once
#include "platform/bytes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace yc {

// The whole regular file at an OS path, read to its end whatever size the file
// system reports; nothing when it cannot be read (a missing path, a folder, a
// named pipe, a read error, more than fits in memory).
std::optional<Bytes> readWholeFile(const std::string& osPath);

} // namespace yc
