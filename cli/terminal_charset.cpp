#include "cli/terminal_charset.h"

#include "cli/exact_text.h"
#include "platform/secure_wipe.h"

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace yc::cli {
namespace {

// `in` converted by iconv from `from` to `to`; nothing when a byte is no text of
// `from`, or, without `//TRANSLIT` in `to`, a character has no place in `to`.
// Passwords pass through: every buffer left behind is wiped.
std::optional<std::string> Converted(std::string_view in, const std::string& to, const std::string& from)
{
    iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out(in.size() * 4 + 16, '\0');
    char* inAt = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outAt = out.data();
    std::size_t outLeft = out.size();
    const bool whole = ::iconv(cd, &inAt, &inLeft, &outAt, &outLeft) != static_cast<std::size_t>(-1) &&
                       ::iconv(cd, nullptr, nullptr, &outAt, &outLeft) != static_cast<std::size_t>(-1);
    ::iconv_close(cd);
    if (!whole || inLeft != 0) {
        secureWipe(out.data(), out.size());
        return std::nullopt;
    }
    const std::size_t used = out.size() - outLeft;
    std::string result(out.data(), used);
    secureWipe(out.data(), out.size());
    return result;
}

} // namespace

TerminalCharset TerminalCharset::FromEnvironment()
{
    if (!std::setlocale(LC_CTYPE, ""))
        return TerminalCharset("");
    const std::string codeset = ::nl_langinfo(CODESET);
    // "ANSI_X3.4-1968" is what the C and POSIX locales name.
    if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968")
        return TerminalCharset("");
    return TerminalCharset(codeset);
}

std::optional<Text> TerminalCharset::Typed(std::string_view typed) const
{
    if (codeset_.empty())
        return ExactText(typed);
    std::optional<std::string> utf8 = Converted(typed, "UTF-8", codeset_);
    if (!utf8)
        return std::nullopt;
    std::optional<Text> text = ExactText(*utf8);
    secureWipe(utf8->data(), utf8->size());
    return text;
}

std::string TerminalCharset::Shown(std::string_view utf8) const
{
    if (codeset_.empty())
        return std::string(utf8);
    return Converted(utf8, codeset_ + "//TRANSLIT", "UTF-8").value_or(std::string(utf8));
}

} // namespace yc::cli
