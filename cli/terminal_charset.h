#pragma once
#include "platform/text.h"

#include <optional>
#include <string>
#include <string_view>

namespace yc::cli {

// The character set of the user's terminal or console: a password typed there
// comes in it, and the tool's words go out in it.
class TerminalCharset {
public:
    // The set of this name, as the system's converter names it; a name of
    // none, or of one this system lacks, is taken for UTF-8, as terminals are.
    static TerminalCharset Named(std::string codeset);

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
