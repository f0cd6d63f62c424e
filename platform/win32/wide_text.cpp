#include "platform/win32/wide_text.h"

#include "platform/charset_conversion.h"
#include "platform/secure_wipe.h"

#include <cstring>

namespace yc {

static_assert(sizeof(wchar_t) == 2, "UTF-16 units, as on Windows");

std::optional<std::wstring> WideFromText(const Text& text)
{
    std::optional<std::string> utf16 = convertCharset(text.bytes(), "UTF-16LE", "GB18030", std::nullopt);
    if (!utf16)
        return std::nullopt;
    // Never inline: the buffer then goes out without a copy left behind.
    std::wstring wide;
    wide.reserve(utf16->size() / 2 + 8);
    wide.resize(utf16->size() / 2);
    std::memcpy(wide.data(), utf16->data(), utf16->size());
    secureWipe(utf16->data(), utf16->capacity());
    return wide;
}

std::optional<Text> TextFromWide(std::wstring_view wide)
{
    const std::string_view utf16(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    std::optional<std::string> gb18030 = convertCharset(utf16, "GB18030", "UTF-16LE", std::nullopt);
    if (!gb18030)
        return std::nullopt;
    return Text::fromBytesOf(std::move(*gb18030));
}

} // namespace yc
