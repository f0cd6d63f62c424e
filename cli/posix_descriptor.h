#pragma once
#include "cli/secret_line.h"

namespace yc::cli {

// The bytes of an open file descriptor, one read at a time.
NextByte BytesOfDescriptor(int fd);

} // namespace yc::cli
