#pragma once
#include "platform/bytes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace yc {

enum class WholeFileRead {
    Read,
    Missing,     // no regular file there: nothing, a folder, a named pipe
    Unreadable,  // no permission to read, a read error, or more than fits in memory
};

// No bound but the machine's memory.
inline constexpr std::uint64_t AnySize = UINT64_MAX;

// The whole regular file at an OS path into `content` (which must be empty),
// read to its end whatever size the file system reports, with room for the
// cipher chain's tags after it. More than `atMost` bytes (a file that grows
// while it is read, or holds more than it reports) is Unreadable.
WholeFileRead readWholeFileInto(const std::string& osPath, Bytes& content, std::uint64_t atMost);

// The same, when why it failed does not matter.
std::optional<Bytes> readWholeFile(const std::string& osPath, std::uint64_t atMost);

} // namespace yc
