#pragma once
#include "platform/bytes.h"

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

namespace yc {

// A byte string in GB18030: what the system stores, compares and measures.
// Comparison is byte for byte over unsigned bytes. Wiped when released, since a
// Text may be a password.
class Text {
public:
    Text() = default;
    // Takes GB18030 bytes as they are.
    static Text fromBytesOf(std::string gb18030) { Text t; t.bytes_ = std::move(gb18030); return t; }
    // Converts UTF-8 (source code, terminals, the OS's paths) to GB18030.
    static Text fromUtf8(std::string_view utf8);

    Text(const Text&) = default;
    Text(Text&&) noexcept = default;
    Text& operator=(const Text& other);
    Text& operator=(Text&& other) noexcept;
    ~Text();

    const std::string& bytes() const { return bytes_; }
    std::string toUtf8() const;

    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }

    Text left(std::size_t n) const;   // leftmost n bytes, or all
    Text right(std::size_t n) const;  // rightmost n bytes, or all
    // 1-based byte position of the last occurrence of `needle`, -1 when absent.
    long lastPos(const Text& needle) const;
    Text asciiUpper() const;

    Text& operator+=(const Text& other);
    friend Text operator+(Text a, const Text& b) { a += b; return a; }

    friend bool operator==(const Text& a, const Text& b) { return a.bytes_ == b.bytes_; }
    friend std::strong_ordering operator<=>(const Text& a, const Text& b);

private:
    void wipe() noexcept;
    std::string bytes_;
};

// Text's bytes, without a terminator.
Bytes toBytes(const Text& text);
// The bytes up to, not including, the first zero byte; all of them when there is none.
Text toText(const Bytes& bytes);

// Raw byte conversion between UTF-8 and GB18030; nothing is lost in either direction
// for valid input. Invalid input bytes come out as U+FFFD / its GB18030 form.
std::string utf8ToGb18030(std::string_view utf8);
std::string gb18030ToUtf8(std::string_view gb);

namespace literals {
// A system text written in UTF-8 in the source, as the GB18030 Text the system uses.
inline Text operator""_t(const char* utf8, std::size_t size) { return Text::fromUtf8({utf8, size}); }
} // namespace literals

} // namespace yc
