#include "platform/charset_conversion.h"
#include "platform/win32/tests/gb18030_reference.h"
#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace yc {
namespace {

using namespace testing_support;
using namespace yc::literals;

// Windows' own reading of valid UTF-8: a second opinion on the UTF-16.
std::wstring windowsWide(const std::string& utf8)
{
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                    wide.data(), static_cast<int>(wide.size())));
    return wide;
}

TEST(WideText, EveryCharacterOfGb18030IsWhatWindowsReadsFromItsUtf8AndComesBack)
{
    const Text encoded = Text::fromBytesOf(fileContent(YC_GB18030_ENCODED));
    const std::optional<std::wstring> wide = WideFromText(encoded);
    ASSERT_TRUE(wide);
    const std::wstring expected = windowsWide(encoded.toUtf8());
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(*wide == expected);
    const std::optional<Text> back = TextFromWide(*wide);
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameItems(back->bytes(), encoded.bytes()));
}

TEST(WideText, ProgramTextsAreTheirWideForms)
{
    const std::vector<std::pair<Text, std::wstring>> cases = {
        {"加密：正在加密，请稍等..."_t, L"加密：正在加密，请稍等..."},
        {"砚川加密"_t, L"砚川加密"},
        {"𠀀😀"_t, L"\xD840\xDC00\xD83D\xDE00"},
        {Text(), L""},
    };
    for (const auto& [text, wide] : cases) {
        SCOPED_TRACE(text.toUtf8());
        EXPECT_EQ(WideFromText(text), wide);
        EXPECT_EQ(TextFromWide(wide), text);
    }
}

TEST(WideText, NoGb18030AndUnpairedSurrogatesGiveNothing)
{
    for (const char* bytes : {"\x81", "a\xFF", "\xD6\x7F", "\x84\x31\xA5\x30"})
        EXPECT_EQ(WideFromText(Text::fromBytesOf(bytes)), std::nullopt) << hexOf(bytes);
    for (const wchar_t* wide : {L"\xD800", L"a\xDC00", L"\xD83D" L"a", L"\xDE00\xD83D"})
        EXPECT_EQ(TextFromWide(wide), std::nullopt);
}

struct Coded {
    const char* set;
    const char* utf8;
    std::string bytes;
};

// Code pages through Windows' tables, except UTF-8 and GB18030, which are the
// binding's own (iconv's, with no code page 54936 under Wine).
TEST(CodePages, CharactersConvertBothWays)
{
    const std::vector<Coded> cases = {
        {"CP936", "中文", "\xD6\xD0\xCE\xC4"},
        {"cp437", "é", "\x82"},
        {"CP1252", "€", "\x80"},
        {"CP932", "あa", "\x82\xA0" "a"},
        {"CP65001", "中", "\xE4\xB8\xAD"},
        {"CP54936", "𠀀", "\x95\x32\x82\x36"},
    };
    for (const Coded& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(convertCharset(c.utf8, c.set, "UTF-8", std::nullopt), c.bytes);
        EXPECT_EQ(convertCharset(c.bytes, "UTF-8", c.set, std::nullopt), c.utf8);
    }
}

// What a code page lacks is never written as a look-alike, and bad bytes are
// bad input, as in the sets of the binding's own.
TEST(CodePages, NoLookAlikesAndBadBytesAreUnconvertible)
{
    const UnconvertibleInput question{"?", [](std::string_view rest) {
                                          const unsigned char lead = static_cast<unsigned char>(rest.front());
                                          return std::size_t{lead < 0xE0 ? 2u : 3u};
                                      }};
    const std::vector<Coded> unwritable = {
        {"CP1252", "āb", "?b"},  // best fit would give "a"
        {"CP437", "中", "?"},
        {"CP936", "한", "?"},
    };
    for (const Coded& c : unwritable) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(convertCharset(c.utf8, c.set, "UTF-8", std::nullopt), std::nullopt);
        EXPECT_EQ(convertCharset(c.utf8, c.set, "UTF-8", question), c.bytes);
    }
    const UnconvertibleInput oneBadByte{"\xEF\xBF\xBD", [](std::string_view) { return std::size_t{1}; }};
    const std::vector<Coded> unreadable = {
        {"CP932", "\xEF\xBF\xBD", "\x82"},  // a lead at the end
        {"CP936", "\xEF\xBF\xBD ", "\x81 "},  // a lead without its trail
        {"CP65001", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xC0\x80"},
    };
    for (const Coded& c : unreadable) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(convertCharset(c.bytes, "UTF-8", c.set, std::nullopt), std::nullopt);
        EXPECT_EQ(convertCharset(c.bytes, "UTF-8", c.set, oneBadByte), c.utf8);
    }
}

TEST(CodePages, OnlyRealCodePagesOfOneOrTwoBytesAreKnown)
{
    for (const char* unknown : {"CP0", "CP1", "CP3", "CP99999", "CP65000", "CP936X", "CP-936", "CP 936"}) {
        EXPECT_EQ(convertCharset("", "UTF-8", unknown, std::nullopt), std::nullopt) << unknown;
        EXPECT_EQ(convertCharset("a", unknown, "UTF-8", std::nullopt), std::nullopt) << unknown;
    }
}

} // namespace
} // namespace yc
