#pragma once
#include "cli/console.h"
#include "platform/text.h"

#include <optional>
#include <string>

namespace yc::cli {

enum class PasswordSource { Terminal, StandardInput, File };

struct PasswordRequest {
    PasswordSource source = PasswordSource::Terminal;
    std::string file;      // with PasswordSource::File
    bool confirm = false;  // ask twice (terminal only)
};

struct PasswordReply {
    std::optional<Text> password;  // nothing when it could not be read or is no UTF-8
    bool confirmed = true;         // false when the two entries differ
};

// The first line, without its line end, converted to GB18030: from UTF-8 when
// read from a file or standard input, from the console's set when typed.
PasswordReply ReadPassword(const PasswordRequest& request, const Console& console);

} // namespace yc::cli
