/*
 * Makes a Charset out of the system's own conversion calls for one Windows code page. codePage
 * checks the number once and notes whether the page has double-byte characters; the two functions
 * it hands back then convert a single character a call, through small stack buffers that are wiped
 * after the conversion.
 */
#include "platform/secure_wipe.h"
#include "platform/win32/charsets.h"

#include <windows.h>

#include <cstring>

namespace yc::charsets {
namespace {

bool isSurrogate(wchar_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

std::optional<Decoded> codePageDecoded(UINT page, bool doubleByte, std::string_view in)
{
    // `in` must not be empty. The first byte alone settles the length, so a lead byte with nothing
    // after it gives no character.
    const std::size_t length = doubleByte && IsDBCSLeadByteEx(page, static_cast<BYTE>(in.front())) ? 2 : 1;
    if (in.size() < length)
        return std::nullopt;
    wchar_t wide[2] = {};
    const int units = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(length), wide, 2);
    std::optional<Decoded> decoded;
    // Only a single unit that is no surrogate is a scalar value by itself; a failed call gives 0
    // units and is refused here too.
    if (units == 1 && !isSurrogate(wide[0]))
        decoded = Decoded{wide[0], length};
    secureWipe(wide, sizeof wide);
    return decoded;
}

std::optional<Encoded> codePageEncoded(UINT page, char32_t scalar)
{
    std::optional<Encoded> units = utf16leEncoded(scalar);
    wchar_t wide[2] = {};
    // UTF-16LE bytes already lie as Windows' wchar_t does. A surrogate pair is 4 bytes, passed on
    // below as 4 / 2 = 2 units.
    std::memcpy(wide, units->bytes.data(), units->length);
    char bytes[4] = {};
    BOOL usedDefault = FALSE;
    // Without the flag Windows writes the nearest look-alike ("a" for "ā") and
    // tells nothing.
    const int length = WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(units->length / 2),
                                           bytes, sizeof bytes, nullptr, &usedDefault);
    std::optional<Encoded> encoded;
    // A character the page lacks still yields a length, that of the default character, so the
    // length alone does not show success.
    if (length > 0 && !usedDefault) {
        encoded = Encoded{{}, static_cast<std::size_t>(length)};
        std::memcpy(encoded->bytes.data(), bytes, encoded->length);
    }
    secureWipe(&units, sizeof units);
    secureWipe(wide, sizeof wide);
    secureWipe(bytes, sizeof bytes);
    return encoded;
}

} // namespace

std::optional<Charset> codePage(unsigned number)
{
    CPINFO info;
    // GetCPInfo has to succeed before MaxCharSize means anything, so the order of these tests
    // matters.
    if (number <= CP_THREAD_ACP || !GetCPInfo(number, &info) || info.MaxCharSize > 2)
        return std::nullopt;
    const bool doubleByte = info.MaxCharSize == 2;
    return Charset{[number, doubleByte](std::string_view in) { return codePageDecoded(number, doubleByte, in); },
                   [number](char32_t scalar) { return codePageEncoded(number, scalar); }};
}

} // namespace yc::charsets
