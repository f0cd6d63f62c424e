#include "cli/terminal_charset.h"

#include "cli/exact_text.h"
#include "platform/charset_conversion.h"
#include "platform/secure_wipe.h"

namespace yc::cli {
namespace {

// A set is named as in "zh_CN.GB18030@modifier"; the C and POSIX locales name
// "ANSI_X3.4-1968", taken here for UTF-8.
bool NamesUtf8(const std::string& codeset)
{
    return codeset.empty() || codeset == "UTF-8" || codeset == "utf8" || codeset == "UTF8" || codeset == "utf-8" ||
           codeset == "ANSI_X3.4-1968";
}

// Bytes in the UTF-8 character that starts with `lead`.
std::size_t Utf8Length(unsigned char lead)
{
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

} // namespace

TerminalCharset TerminalCharset::Named(std::string codeset)
{
    if (NamesUtf8(codeset) || !convertCharset({}, "UTF-8", codeset, std::nullopt))
        codeset.clear();
    return TerminalCharset(std::move(codeset));
}

std::optional<Text> TerminalCharset::Typed(std::string_view typed) const
{
    if (codeset_.empty())
        return ExactText(typed);
    std::optional<std::string> utf8 = convertCharset(typed, "UTF-8", codeset_, std::nullopt);
    if (!utf8)
        return std::nullopt;
    std::optional<Text> text = ExactText(*utf8);
    secureWipe(utf8->data(), utf8->size());
    // What is used must be what was typed: a set may read two ways of writing a
    // character as one.
    if (text) {
        std::string asUtf8 = text->toUtf8();
        std::optional<std::string> back = convertCharset(asUtf8, codeset_, "UTF-8", std::nullopt);
        secureWipe(asUtf8.data(), asUtf8.size());
        const bool same = back && *back == typed;
        if (back)
            secureWipe(back->data(), back->size());
        if (!same)
            return std::nullopt;
    }
    return text;
}

std::string TerminalCharset::Shown(std::string_view utf8) const
{
    if (codeset_.empty())
        return std::string(utf8);
    // A character the set lacks is shown as "?".
    const UnconvertibleInput questionMark{
        "?", [](std::string_view rest) { return Utf8Length(static_cast<unsigned char>(rest.front())); }};
    std::optional<std::string> shown = convertCharset(utf8, codeset_, "UTF-8", questionMark);
    return shown ? std::move(*shown) : std::string(utf8);
}

} // namespace yc::cli
