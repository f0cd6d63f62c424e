#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// One character at a time, through its scalar value: the sets this binding
// converts between by itself, each with the rules of glibc's iconv, which the
// Linux build uses, so both builds read and write the same bytes.
namespace yc::charsets {

struct Decoded {
    char32_t scalar;
    std::size_t length;  // bytes the character took
};

struct Encoded {
    std::array<char, 4> bytes;
    std::size_t length;
};

// The character at the start of `in`; nothing when `in` starts with no whole
// character of the set (a byte that is none, or a character cut short).
std::optional<Decoded> utf8Decoded(std::string_view in);
std::optional<Decoded> utf16leDecoded(std::string_view in);
std::optional<Decoded> gb18030Decoded(std::string_view in);

// `scalar` in the set; nothing when the set has no character for it.
std::optional<Encoded> utf8Encoded(char32_t scalar);
std::optional<Encoded> utf16leEncoded(char32_t scalar);
std::optional<Encoded> gb18030Encoded(char32_t scalar);

// A set as the conversion reads and writes it.
struct Charset {
    std::function<std::optional<Decoded>(std::string_view)> decoded;
    std::function<std::optional<Encoded>(char32_t)> encoded;
};

// The Windows code page `number`, through the system's own tables, with no
// character read or written as a look-alike; nothing for a code page the
// system lacks, a pseudo code page (the ANSI, OEM, Mac or thread's one), or one
// of more than two bytes a character.
std::optional<Charset> codePage(unsigned number);

} // namespace yc::charsets
