/*
 * Accepts a password only if converting it to Text and back gives the same bytes, and wipes the
 * copy made for comparing.
 */
#include "cli/exact_text.h"

#include "platform/secure_wipe.h"

namespace yc::cli {

std::optional<Text> ExactText(std::string_view utf8)
{
    Text text = Text::fromUtf8(utf8);
    std::string back = text.toUtf8();
    const bool exact = back == utf8;
    secureWipe(back.data(), back.size());
    if (!exact)
        return std::nullopt;
    return text;
}

} // namespace yc::cli
