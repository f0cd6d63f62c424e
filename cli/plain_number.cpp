/*
 * Turns a string of digits into a 64-bit number, or refuses it whole at the first fault.
 */
#include "cli/plain_number.h"

namespace yc::cli {

std::optional<std::uint64_t> ParsePlainNumber(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, since an unsigned product would wrap silently.
        if (number > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        number = number * 10 + digit;
    }
    return number;
}

} // namespace yc::cli
