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

// The whole regular file at an OS path into `content` (which must be empty),
// read to its end whatever size the file system reports, with room for the
// cipher chain's tags after it.
WholeFileRead readWholeFileInto(const std::string& osPath, Bytes& content);

// The same, when why it failed does not matter.
std::optional<Bytes> readWholeFile(const std::string& osPath);

} // namespace yc
