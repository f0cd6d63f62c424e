#pragma once
#include "platform/text.h"

#include <optional>
#include <string_view>

namespace yc::cli {

// The GB18030 Text of a UTF-8 password; nothing when the bytes are no valid
// UTF-8, since a replaced byte would turn many passwords into one.
std::optional<Text> ExactText(std::string_view utf8);

} // namespace yc::cli
