#include "platform/win32/gui/shown_text.h"

#include "platform/secure_wipe.h"
#include "platform/win32/wide_text.h"

namespace yc {
namespace {

constexpr wchar_t Replacement = 0xFFFD;

bool isHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace

std::wstring ShownWide(const Text& text)
{
    if (std::optional<std::wstring> wide = WideFromText(text))
        return std::move(*wide);
    // The round trip through UTF-8 puts the replacement character in place of
    // each byte that is no character.
    std::string utf8 = text.toUtf8();
    std::optional<std::wstring> wide = WideFromText(Text::fromUtf8(utf8));
    secureWipe(utf8.data(), utf8.capacity());
    return wide ? std::move(*wide) : std::wstring();
}

Text TextOfShown(std::wstring_view shown)
{
    if (std::optional<Text> text = TextFromWide(shown))
        return std::move(*text);
    std::wstring paired(shown);
    for (std::size_t i = 0; i < paired.size(); ++i) {
        if (isHighSurrogate(paired[i]) && i + 1 < paired.size() && isLowSurrogate(paired[i + 1]))
            ++i;
        else if (isHighSurrogate(paired[i]) || isLowSurrogate(paired[i]))
            paired[i] = Replacement;
    }
    std::optional<Text> text = TextFromWide(paired);
    WipeWide(paired);
    return text ? std::move(*text) : Text{};
}

std::wstring ShownUtf8(std::string_view utf8)
{
    return ShownWide(Text::fromUtf8(utf8));
}

void WipeWide(std::wstring& wide)
{
    secureWipe(wide.data(), wide.capacity() * sizeof(wchar_t));
}

} // namespace yc
