#include "platform/text.h"

#include "platform/charset_conversion.h"

namespace yc {
namespace {

// Invalid input is replaced rather than dropped, so a conversion never silently
// shortens a text; each bad byte becomes one replacement character.
std::string convert(std::string_view in, const char* to, const char* from, std::string_view replacement)
{
    const UnconvertibleInput oneBadByte{replacement, [](std::string_view) { return std::size_t{1}; }};
    // A set iconv lacks leaves the bytes as they are.
    std::optional<std::string> converted = convertCharset(in, to, from, oneBadByte);
    return converted ? std::move(*converted) : std::string(in);
}

} // namespace

std::string utf8ToGb18030(std::string_view utf8)
{
    return convert(utf8, "GB18030", "UTF-8", "\x84\x31\xA4\x37");  // U+FFFD in GB18030
}

std::string gb18030ToUtf8(std::string_view gb)
{
    return convert(gb, "UTF-8", "GB18030", "\xEF\xBF\xBD");
}

Text Text::fromUtf8(std::string_view utf8)
{
    return fromBytesOf(utf8ToGb18030(utf8));
}

Text& Text::operator=(const Text& other)
{
    if (this != &other) {
        wipe();
        bytes_ = other.bytes_;
    }
    return *this;
}

Text& Text::operator=(Text&& other) noexcept
{
    if (this != &other) {
        wipe();
        bytes_ = std::move(other.bytes_);
        other.wipe();
    }
    return *this;
}

Text& Text::operator+=(const Text& other)
{
    appendWiping(bytes_, other.bytes_);
    return *this;
}

Text::~Text()
{
    wipe();
}

void Text::wipe() noexcept
{
    secureWipe(bytes_.data(), bytes_.capacity());
    bytes_.clear();
}

std::string Text::toUtf8() const
{
    return gb18030ToUtf8(bytes_);
}

Text Text::left(std::size_t n) const
{
    return fromBytesOf(bytes_.substr(0, std::min(n, bytes_.size())));
}

Text Text::right(std::size_t n) const
{
    return fromBytesOf(bytes_.substr(bytes_.size() - std::min(n, bytes_.size())));
}

long Text::lastPos(const Text& needle) const
{
    std::size_t at = bytes_.rfind(needle.bytes_);
    return at == std::string::npos ? -1 : static_cast<long>(at) + 1;
}

Text Text::asciiUpper() const
{
    std::string up = bytes_;
    for (char& c : up)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return fromBytesOf(std::move(up));
}

std::strong_ordering operator<=>(const Text& a, const Text& b)
{
    // std::string compares through char_traits<char>, which is unsigned on every
    // platform, as the system's byte order needs.
    int c = a.bytes_.compare(b.bytes_);
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

Bytes toBytes(const Text& text)
{
    const std::string& s = text.bytes();
    return Bytes(s.begin(), s.end());
}

Text toText(const Bytes& bytes)
{
    auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return Text::fromBytesOf(std::string(bytes.begin(), end));
}

} // namespace yc
