#pragma once
#include "platform/bytes.h"

#include <cstdint>
#include <string>

namespace yc {

enum class WholeFileRead {
    Read,
    Missing,     // no file there: nothing, a folder, a device
    Unreadable,  // no permission to read, a read error, or more than fits in memory
};

// The whole file at a wide path into `content` (which must be empty), read to
// its end whatever size was reported, with room for the cipher chain's tags
// after it. More than `atMost` bytes (a file that grows while it is read) is
// Unreadable.
WholeFileRead ReadWholeFileInto(const std::wstring& path, Bytes& content, std::uint64_t atMost);

} // namespace yc
