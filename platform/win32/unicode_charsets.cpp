#include "platform/win32/charsets.h"

namespace yc::charsets {
namespace {

bool isSurrogate(char32_t scalar)
{
    return scalar >= 0xD800 && scalar <= 0xDFFF;
}

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The bytes of the character a lead starts; 0 for a byte that starts none.
// Leads 0xF5..0xF7 pass here and fail on the range of the value.
std::size_t utf8Length(unsigned char lead)
{
    if (lead >= 0xC2 && lead < 0xE0)
        return 2;
    if (lead >= 0xE0 && lead < 0xF0)
        return 3;
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    return 0;
}

char16_t utf16leUnit(std::string_view in)
{
    return static_cast<char16_t>(static_cast<unsigned char>(in[0]) | static_cast<unsigned char>(in[1]) << 8);
}

} // namespace

std::optional<Decoded> utf8Decoded(std::string_view in)
{
    const unsigned char lead = static_cast<unsigned char>(in.front());
    if (lead < 0x80)
        return Decoded{lead, 1};
    const std::size_t length = utf8Length(lead);
    if (length == 0 || in.size() < length)
        return std::nullopt;
    char32_t scalar = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(in[i]))
            return std::nullopt;
        scalar = scalar << 6 | (static_cast<unsigned char>(in[i]) & 0x3F);
    }
    // The shortest form only; two-byte forms are that by their lead.
    const char32_t least = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
    if (scalar < least || scalar > 0x10FFFF || isSurrogate(scalar))
        return std::nullopt;
    return Decoded{scalar, length};
}

std::optional<Encoded> utf8Encoded(char32_t scalar)
{
    if (scalar < 0x80)
        return Encoded{{static_cast<char>(scalar)}, 1};
    const std::size_t length = scalar < 0x800 ? 2 : scalar < 0x10000 ? 3 : 4;
    Encoded encoded{{}, length};
    for (std::size_t i = length - 1; i > 0; --i, scalar >>= 6)
        encoded.bytes[i] = static_cast<char>(0x80 | (scalar & 0x3F));
    encoded.bytes[0] = static_cast<char>(((0xFF00 >> length) & 0xFF) | scalar);
    return encoded;
}

std::optional<Decoded> utf16leDecoded(std::string_view in)
{
    if (in.size() < 2)
        return std::nullopt;
    const char16_t first = utf16leUnit(in);
    if (!isSurrogate(first))
        return Decoded{first, 2};
    if (first >= 0xDC00 || in.size() < 4)
        return std::nullopt;
    const char16_t second = utf16leUnit(in.substr(2));
    if (second < 0xDC00 || second > 0xDFFF)
        return std::nullopt;
    return Decoded{static_cast<char32_t>(0x10000 + ((first - 0xD800) << 10 | (second - 0xDC00))), 4};
}

std::optional<Encoded> utf16leEncoded(char32_t scalar)
{
    auto unit = [](char16_t u, char* at) {
        at[0] = static_cast<char>(u & 0xFF);
        at[1] = static_cast<char>(u >> 8);
    };
    Encoded encoded{{}, scalar < 0x10000 ? std::size_t{2} : std::size_t{4}};
    if (scalar < 0x10000) {
        unit(static_cast<char16_t>(scalar), encoded.bytes.data());
    } else {
        unit(static_cast<char16_t>(0xD800 + ((scalar - 0x10000) >> 10)), encoded.bytes.data());
        unit(static_cast<char16_t>(0xDC00 + ((scalar - 0x10000) & 0x3FF)), encoded.bytes.data() + 2);
    }
    return encoded;
}

} // namespace yc::charsets
