#include "cli/byte_size.h"

#include <cctype>

namespace yc::cli {

std::optional<std::uint64_t> ParseByteSize(const std::string& text)
{
    std::uint64_t number = 0;
    std::size_t at = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        const auto digit = static_cast<std::uint64_t>(text[at] - '0');
        if (number > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        number = number * 10 + digit;
    }
    if (at == 0 || number == 0 || text.size() - at > 1)
        return std::nullopt;
    int shift = 0;
    if (at < text.size()) {
        switch (std::toupper(static_cast<unsigned char>(text[at]))) {
        case 'K': shift = 10; break;
        case 'M': shift = 20; break;
        case 'G': shift = 30; break;
        default: return std::nullopt;
        }
    }
    // A size past 64 bits is refused, not wrapped round to another.
    if (number > (UINT64_MAX >> shift))
        return std::nullopt;
    return number << shift;
}

} // namespace yc::cli
