#include "cli/byte_size.h"

#include <cctype>

namespace yc::cli {

std::optional<std::uint64_t> ParseByteSize(const std::string& text)
{
    std::uint64_t number = 0;
    std::size_t at = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        if (number > (UINT64_MAX >> 30) / 10)
            return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(text[at] - '0');
    }
    if (at == 0 || number == 0 || text.size() - at > 1)
        return std::nullopt;
    if (at == text.size())
        return number;
    switch (std::toupper(static_cast<unsigned char>(text[at]))) {
    case 'K': return number << 10;
    case 'M': return number << 20;
    case 'G': return number << 30;
    default: return std::nullopt;
    }
}

} // namespace yc::cli
