/*
 * Converts text one character at a time: both set names are resolved to a pair of decoding and
 * encoding functions, then a loop turns each character into its scalar value and writes that value
 * in the target set. Input that either step refuses ends the whole conversion with nothing, unless
 * the caller supplies a replacement and a count of bytes to skip. The working copies of the last
 * character are wiped on both ways out of the loop.
 */
#include "platform/charset_conversion.h"

#include "platform/secure_wipe.h"
#include "platform/win32/charsets.h"

#include <algorithm>
#include <charconv>

namespace yc {
namespace {

using charsets::Charset;

constexpr unsigned Utf8CodePage = 65001;
constexpr unsigned Gb18030CodePage = 54936;

// Names as iconv takes them, in any case.
std::optional<Charset> charsetNamed(const std::string& name)
{
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    const Charset utf8{charsets::utf8Decoded, charsets::utf8Encoded};
    const Charset gb18030{charsets::gb18030Decoded, charsets::gb18030Encoded};
    if (upper == "UTF-8" || upper == "UTF8")
        return utf8;
    if (upper == "GB18030")
        return gb18030;
    if (upper == "UTF-16LE")
        return Charset{charsets::utf16leDecoded, charsets::utf16leEncoded};
    unsigned number = 0;
    const char* digits = upper.data() + 2;
    const char* end = upper.data() + upper.size();
    // The digits must reach the end of the name: "CP936" gives 936, while "CP936X" stops early and
    // is refused. A number too large for `unsigned` leaves `number` at 0, which codePage refuses.
    if (upper.size() <= 2 || upper.compare(0, 2, "CP") != 0 || std::from_chars(digits, end, number).ptr != end)
        return std::nullopt;
    // Windows' own UTF-8 reads bad bytes otherwise than iconv, and Wine has no
    // code page 54936: the binding's own conversions stand in for both.
    if (number == Utf8CodePage)
        return utf8;
    if (number == Gb18030CodePage)
        return gb18030;
    return charsets::codePage(number);
}

} // namespace

std::optional<std::string> convertCharset(std::string_view in, const std::string& to, const std::string& from,
                                          const std::optional<UnconvertibleInput>& unconvertible)
{
    const std::optional<Charset> source = charsetNamed(from);
    const std::optional<Charset> target = charsetNamed(to);
    if (!source || !target)
        return std::nullopt;
    // Never inline: the buffer then goes out without a copy left behind.
    std::string out;
    // A first guess and no bound: 100 two-byte characters, 200 bytes, reserve 216 but can take 300
    // in UTF-8.
    out.reserve(in.size() + 16);
    std::optional<charsets::Decoded> decoded;
    std::optional<charsets::Encoded> encoded;
    bool whole = true;
    for (std::size_t at = 0; at < in.size();) {
        const std::string_view rest = in.substr(at);
        decoded = source->decoded(rest);
        // An empty `encoded` thus covers both bad input and a character the target set lacks.
        encoded = decoded ? target->encoded(decoded->scalar) : std::nullopt;
        if (encoded) {
            appendWiping(out, {encoded->bytes.data(), encoded->length});
            at += decoded->length;
        } else if (unconvertible) {
            appendWiping(out, unconvertible->replacement);
            // At least one byte, or a skip of 0 would loop forever; at most what is left, so `at`
            // never passes the end.
            at += std::clamp<std::size_t>(unconvertible->skipped(rest), 1, rest.size());
        } else {
            whole = false;
            break;
        }
    }
    secureWipe(&decoded, sizeof decoded);
    secureWipe(&encoded, sizeof encoded);
    if (!whole) {
        // The capacity rather than the size, so the whole allocation is cleared.
        secureWipe(out.data(), out.capacity());
        return std::nullopt;
    }
    return out;
}

} // namespace yc
