#pragma once
#include "platform/text.h"

#include <optional>
#include <string>
#include <string_view>

namespace yc::cli {

// The character set of the user's terminal, named by the locale (LC_ALL,
// LC_CTYPE, LANG): a password typed there comes in it, and the tool's words go
// out in it. A locale that names none, or that this system lacks, is taken for
// UTF-8, as terminals are.
class TerminalCharset {
public:
    // Takes the character type from the environment for the whole process: once, at start.
    static TerminalCharset FromEnvironment();

    // A typed password as the program's Text; nothing when the bytes are no
    // text of this set, or no Text holds them exactly.
    std::optional<Text> Typed(std::string_view typed) const;
    // The tool's own words (UTF-8) as the terminal shows them; a character the
    // set lacks becomes "?".
    std::string Shown(std::string_view utf8) const;

private:
    explicit TerminalCharset(std::string codeset) : codeset_(std::move(codeset)) {}

    std::string codeset_;  // empty for UTF-8
};

} // namespace yc::cli
