/*
 * Turns a size with an optional suffix into bytes, refusing zero, unknown suffixes and overflow.
 */
#include "cli/byte_size.h"

#include "cli/plain_number.h"

#include <cctype>

namespace yc::cli {

std::optional<std::uint64_t> ParseByteSize(const std::string& text)
{
    // Any last character that is no digit counts as a suffix here; the switch below refuses the
    // unknown ones.
    const bool suffixed = !text.empty() && !std::isdigit(static_cast<unsigned char>(text.back()));
    const std::optional<std::uint64_t> number =
        ParsePlainNumber(std::string_view(text).substr(0, text.size() - (suffixed ? 1 : 0)));
    if (!number || *number == 0)
        return std::nullopt;
    int shift = 0;
    if (suffixed) {
        switch (std::toupper(static_cast<unsigned char>(text.back()))) {
        case 'K': shift = 10; break;
        case 'M': shift = 20; break;
        case 'G': shift = 30; break;
        default: return std::nullopt;
        }
    }
    // A size past 64 bits is refused, not wrapped round to another.
    if (*number > (UINT64_MAX >> shift))
        return std::nullopt;
    // For "64K" this is 64 << 10 = 65536. With G the largest number let through is 17179869183.
    return *number << shift;
}

} // namespace yc::cli
