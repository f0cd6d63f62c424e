/*
 * Checks conversions between GB18030, UTF-8 and UTF-16LE, with large runs against reference
 * content read from files and with short inputs whose bytes are written out. The last argument of
 * convertCharset decides what bad input does. With std::nullopt one bad place makes the whole
 * result nothing; with an UnconvertibleInput its text stands in for the bad stretch, whose length
 * its function gives.
 */
#include "platform/charset_conversion.h"
#include "platform/text.h"
#include "platform/win32/tests/gb18030_reference.h"

#include <gtest/gtest.h>

#include <vector>

namespace yc {
namespace {

using namespace testing_support;

// Looks at the lead byte alone, so the rest must not be empty.
std::size_t utf8Length(std::string_view rest)
{
    const unsigned char lead = static_cast<unsigned char>(rest.front());
    // E4 gives 3 and F0 gives 4; a stray continuation byte such as 80 counts as 1.
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// What iconv -c leaves out, whole characters, is left out here too.
const UnconvertibleInput leftOutCharacter{"", utf8Length};
const UnconvertibleInput leftOutForm{"", [](std::string_view rest) {
                                         // A digit as second byte marks a four-byte form: 81 30
                                         // gives 4, while 81 7F gives 2. The size is checked
                                         // first, as a lead may be the last byte.
                                         return rest.size() > 1 && rest[1] >= 0x30 && rest[1] <= 0x39 ? 4u : 2u;
                                     }};

TEST(Gb18030, EveryScalarValueEncodesAsIconvHasIt)
{
    const std::string encoded = fileContent(YC_GB18030_ENCODED);
    // Stops here if the reference could not be read, before a comparison that would mean nothing.
    ASSERT_FALSE(encoded.empty());
    EXPECT_TRUE(sameItems(convertCharset(everyScalarValue(), "GB18030", "UTF-8", leftOutCharacter).value(), encoded));
}

TEST(Gb18030, EveryFormDecodesAsIconvHasIt)
{
    const std::string decoded = fileContent(YC_GB18030_DECODED);
    ASSERT_FALSE(decoded.empty());
    EXPECT_TRUE(sameItems(convertCharset(everyGb18030Form(), "UTF-8", "GB18030", leftOutForm).value(), decoded));
}

// Each character GB18030 has comes back as the same bytes from UTF-8 and UTF-16.
TEST(Gb18030, EveryEncodedScalarValueComesBackFromUtf8AndUtf16)
{
    const std::string encoded = fileContent(YC_GB18030_ENCODED);
    for (const char* unicode : {"UTF-8", "UTF-16LE"}) {
        SCOPED_TRACE(unicode);
        // Strict both ways, so a single form that does not convert fails the test instead of
        // dropping out unseen.
        const std::optional<std::string> there = convertCharset(encoded, unicode, "GB18030", std::nullopt);
        ASSERT_TRUE(there);
        EXPECT_TRUE(sameItems(convertCharset(*there, "GB18030", unicode, std::nullopt).value(), encoded));
    }
}

struct Replaced {
    std::string in;
    std::string out;
};

// Each bad byte becomes one U+FFFD, as the Linux build's iconv gives; a
// character cut short is bad bytes too.
TEST(Gb18030, BadBytesAreReplacedOneByOne)
{
    // U+FFFD in each charset: four bytes in GB18030, three in UTF-8.
    const std::string gbReplacement = "\x84\x31\xA4\x37";
    const std::string utf8Replacement = "\xEF\xBF\xBD";
    // After a bad byte, reading goes on at the very next one. In 81 30 81 the first byte is
    // replaced, 30 is then a plain "0", and the last 81 is replaced again. E3 32 9A 35 is
    // U+10FFFF, the last character; the form after it falls apart the same way. Literals are split
    // where a following letter would be read as part of the hex escape.
    const std::vector<Replaced> fromGb18030 = {
        {"a\x80" "b\xFF", "a" + utf8Replacement + "b" + utf8Replacement},
        {"\x81", utf8Replacement},                                    // a lead at the end
        {"\x81\x7F\xD6\xD0", utf8Replacement + "\x7F\xE4\xB8\xAD"},   // no trail, then 中
        {"\xD6\n", utf8Replacement + "\n"},
        {"\x81\x30\x81", utf8Replacement + "0" + utf8Replacement},    // four bytes cut short
        {"\x81\x30\x41\x30", utf8Replacement + "0A0"},
        {"\x84\x31\xA5\x30", utf8Replacement + "1" + utf8Replacement + "0"},  // past U+FFFF, before U+10000
        {"\xE3\x32\x9A\x35\xE3\x32\x9A\x36", "\xF4\x8F\xBF\xBF" + utf8Replacement + "2" + utf8Replacement + "6"},
        {"\xFE\x39\xFE\x39", utf8Replacement + "9" + utf8Replacement + "9"},
    };
    for (const Replaced& c : fromGb18030) {
        SCOPED_TRACE(hexOf(c.in));
        EXPECT_EQ(gb18030ToUtf8(c.in), c.out);
        // The same input without a replacement has to give nothing at all.
        EXPECT_EQ(convertCharset(c.in, "UTF-8", "GB18030", std::nullopt), std::nullopt);
    }
    auto times = [](int n, const std::string& s) {
        std::string all;
        for (int i = 0; i < n; ++i)
            all += s;
        return all;
    };
    // One replacement for each bad byte, not for each bad sequence: the surrogate ED A0 80 gives
    // three.
    const std::vector<Replaced> fromUtf8 = {
        {"\xC0\x80" "a", times(2, gbReplacement) + "a"},  // too long a form
        {"\xE0\x80\xAF", times(3, gbReplacement)},
        {"\xF0\x8F\xBF\xBF", times(4, gbReplacement)},
        {"\xED\xA0\x80", times(3, gbReplacement)},        // a surrogate
        {"\xE4\xB8", times(2, gbReplacement)},            // cut short
        {"\xE4\xB8" "a\xAD", gbReplacement + gbReplacement + "a" + gbReplacement},
        {"\xF4\x90\x80\x80", times(4, gbReplacement)},    // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", times(5, gbReplacement)},
    };
    for (const Replaced& c : fromUtf8) {
        SCOPED_TRACE(hexOf(c.in));
        EXPECT_EQ(utf8ToGb18030(c.in), c.out);
        EXPECT_EQ(convertCharset(c.in, "GB18030", "UTF-8", std::nullopt), std::nullopt);
    }
}

TEST(Charsets, UnpairedSurrogatesInUtf16AreBadInput)
{
    // Steps over one UTF-16 unit, two bytes, for each "?".
    const UnconvertibleInput question{"?", [](std::string_view) { return std::size_t{2}; }};
    // Low byte first, so 00 D8 is the unit D800. The pair D83D DE00 is one character and converts;
    // two units in the wrong order give two marks, and half a unit at the end gives one. Lengths
    // are given because the strings hold zeros.
    const std::vector<Replaced> cases = {
        {std::string("a\0\x00\xD8" "b\0", 6), "a?b"},
        {std::string("\x00\xDC\x00\xD8", 4), "??"},
        {std::string("\x3D\xD8\x00\xDE", 4), "\x94\x39\xFC\x36"},  // 😀
        {std::string("a\0b", 3), "a?"},
    };
    for (const Replaced& c : cases) {
        SCOPED_TRACE(hexOf(c.in));
        EXPECT_EQ(convertCharset(c.in, "GB18030", "UTF-16LE", question), c.out);
    }
}

struct ProgramText {
    const char* utf8;
    std::string gb18030;
};

TEST(Gb18030, ProgramTextsHaveTheirBytes)
{
    using namespace yc::literals;
    const std::vector<ProgramText> cases = {
        {"加密：正在加密，请稍等...",
         "\xBC\xD3\xC3\xDC\xA3\xBA\xD5\xFD\xD4\xDA\xBC\xD3\xC3\xDC\xA3\xAC\xC7\xEB\xC9\xD4\xB5\xC8..."},
        {"解密：正在解密，请稍等...",
         "\xBD\xE2\xC3\xDC\xA3\xBA\xD5\xFD\xD4\xDA\xBD\xE2\xC3\xDC\xA3\xAC\xC7\xEB\xC9\xD4\xB5\xC8..."},
        {"砚川加密", "\xD1\xE2\xB4\xA8\xBC\xD3\xC3\xDC"},
        {"€", "\xA2\xE3"},
        {"𠀀😀", "\x95\x32\x82\x36\x94\x39\xFC\x36"},
    };
    for (const ProgramText& c : cases) {
        SCOPED_TRACE(c.utf8);
        // Checked in both directions, as Text holds GB18030 bytes.
        EXPECT_EQ(Text::fromUtf8(c.utf8).bytes(), c.gb18030);
        EXPECT_EQ(Text::fromBytesOf(c.gb18030).toUtf8(), c.utf8);
    }
}

TEST(Charsets, NamesAreTakenInAnyCaseAndUnknownNamesGiveNothing)
{
    EXPECT_EQ(convertCharset("\xE4\xB8\xAD", "gb18030", "utf8", std::nullopt), "\xD6\xD0");
    // Empty input leaves the name as the one thing tested: a known name gives an empty string, an
    // unknown one gives nothing.
    for (const char* known : {"UTF-8", "utf-8", "UTF8", "GB18030", "UTF-16LE", "utf-16le"}) {
        EXPECT_EQ(convertCharset("", known, "UTF-8", std::nullopt), "") << known;
        EXPECT_EQ(convertCharset("", "UTF-8", known, std::nullopt), "") << known;
    }
    for (const char* unknown : {"UTF-9", "GB-18030", "GB18030X", "CP", "CPX"}) {
        EXPECT_EQ(convertCharset("", "UTF-8", unknown, std::nullopt), std::nullopt) << unknown;
        // A replacement for bad input does not help an unknown name.
        EXPECT_EQ(convertCharset("a", unknown, "GB18030", leftOutCharacter), std::nullopt) << unknown;
    }
}

} // namespace
} // namespace yc
