#include "cli/terminal_charset.h"

#include "cli/exact_text.h"
#include "platform/secure_wipe.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>

namespace yc::cli {
namespace {

// A set is named as in "zh_CN.GB18030@modifier"; the C and POSIX locales name
// "ANSI_X3.4-1968", taken here for UTF-8.
bool NamesUtf8(const std::string& codeset)
{
    return codeset.empty() || codeset == "UTF-8" || codeset == "utf8" || codeset == "UTF8" || codeset == "utf-8" ||
           codeset == "ANSI_X3.4-1968";
}

bool Converts(const std::string& to, const std::string& from)
{
    iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    ::iconv_close(cd);
    return true;
}

// The set the environment names when the system lacks its locale (an ssh
// session from a machine that has it): the part after "." of the first of
// LC_ALL, LC_CTYPE and LANG that is set.
std::string CodesetNamed()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        const std::string name = value;
        const std::size_t dot = name.find('.');
        if (dot == std::string::npos)
            return {};
        return name.substr(dot + 1, name.find('@', dot) - dot - 1);
    }
    return {};
}

// `in` from `from` to `to`, exactly: nothing when a byte is no text of `from`
// or a character has no place in `to`. Passwords pass through: every buffer of
// ours that held one is wiped.
std::optional<std::string> ConvertedExactly(std::string_view in, const std::string& to, const std::string& from)
{
    iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // Enough for any set to UTF-8 or back: at most four bytes for one.
    std::string out(in.size() * 4 + 16, '\0');
    char* inAt = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outAt = out.data();
    std::size_t outLeft = out.size();
    const bool whole = ::iconv(cd, &inAt, &inLeft, &outAt, &outLeft) != static_cast<std::size_t>(-1) &&
                       ::iconv(cd, nullptr, nullptr, &outAt, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    ::iconv_close(cd);
    std::optional<std::string> result;
    if (whole)
        result.emplace(out.data(), out.size() - outLeft);
    secureWipe(out.data(), out.size());
    return result;
}

// Bytes in the UTF-8 character that starts with `lead`.
std::size_t Utf8Length(unsigned char lead)
{
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

} // namespace

TerminalCharset TerminalCharset::FromEnvironment()
{
    std::string codeset = std::setlocale(LC_CTYPE, "") ? ::nl_langinfo(CODESET) : CodesetNamed();
    if (NamesUtf8(codeset) || !Converts("UTF-8", codeset))
        codeset.clear();
    return TerminalCharset(std::move(codeset));
}

std::optional<Text> TerminalCharset::Typed(std::string_view typed) const
{
    if (codeset_.empty())
        return ExactText(typed);
    std::optional<std::string> utf8 = ConvertedExactly(typed, "UTF-8", codeset_);
    if (!utf8)
        return std::nullopt;
    std::optional<Text> text = ExactText(*utf8);
    secureWipe(utf8->data(), utf8->size());
    // What is used must be what was typed: a set may read two ways of writing a
    // character as one.
    if (text) {
        std::optional<std::string> back = ConvertedExactly(text->toUtf8(), codeset_, "UTF-8");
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
    iconv_t cd = ::iconv_open(codeset_.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(utf8);
    std::string out(utf8.size() * 4 + 16, '\0');
    char* inAt = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outAt = out.data();
    std::size_t outLeft = out.size();
    // A character the set lacks is shown as "?"; no set needs more room than this.
    while (inLeft > 0 && ::iconv(cd, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1) &&
           errno == EILSEQ && outLeft > 0) {
        const std::size_t skipped = std::min(inLeft, Utf8Length(static_cast<unsigned char>(*inAt)));
        inAt += skipped;
        inLeft -= skipped;
        *outAt++ = '?';
        --outLeft;
    }
    ::iconv(cd, nullptr, nullptr, &outAt, &outLeft);
    ::iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace yc::cli
