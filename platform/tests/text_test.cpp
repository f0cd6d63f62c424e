/*
 * Checks the GB18030 text type and its helpers against byte strings written out by hand:
 * conversion from and to UTF-8, the cut at a zero byte, lengths in bytes, and ordering.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <vector>

namespace yc {
namespace {

using namespace yc::literals;

struct Encoding {
    const char* utf8;
    std::string gb18030;
};

TEST(Text, Gb18030RoundTrips)
{
    const std::vector<Encoding> cases = {
        {"", ""},
        {"K7305928", "K7305928"},
        {"中", "\xD6\xD0"},                   // as GBK has it
        {"砚川加密", "\xD1\xE2\xB4\xA8\xBC\xD3\xC3\xDC"},
        {"𠀀", "\x95\x32\x82\x36"},           // outside GBK: four bytes
        {"😀", "\x94\x39\xFC\x36"},
    };
    for (const Encoding& c : cases) {
        SCOPED_TRACE(c.utf8);
        Text text = Text::fromUtf8(c.utf8);
        EXPECT_EQ(text.bytes(), c.gb18030);
        EXPECT_EQ(text.toUtf8(), c.utf8);
    }
}

TEST(Text, InvalidBytesBecomeReplacementCharactersInsteadOfVanishing)
{
    EXPECT_EQ(gb18030ToUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    // 0xFF is invalid in both encodings, and its neighbours must survive. The literal is split
    // because "b" is a hex digit and would join the escape.
    EXPECT_EQ(utf8ToGb18030("a\xFF" "b"), "a\x84\x31\xA4\x37" "b");
}

struct ZeroCut {
    std::vector<std::uint8_t> bytes;
    std::string text;
};

TEST(Text, BytesToTextStopsAtTheFirstZeroByte)
{
    const std::vector<ZeroCut> cases = {
        {{}, ""},
        {{'a', 'b'}, "ab"},
        {{'a', 0, 'b'}, "a"},
        {{0, 'a'}, ""},
        {{0xD6, 0xD0, 0, 0}, "\xD6\xD0"},
    };
    for (const ZeroCut& c : cases) {
        Text text = toText(Bytes(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(text.bytes(), c.text);
        EXPECT_EQ(toBytes(text), Bytes(c.text.begin(), c.text.end()));
    }
}

TEST(Text, SystemTextsHaveTheirByteLengths)
{
    // Thirteen ASCII bytes and two full-width marks of two bytes each: 13 + 4 = 17.
    EXPECT_EQ(" h8d2W4p7s9K；、*"_t.size(), 17u);
    EXPECT_EQ(".{20D04FE0-3AEA-1069-A2D8-08002B30309D}"_t.size(), 39u);
    EXPECT_EQ("砚川加密"_t.size(), 8u);
}

TEST(Text, ComparesUnsignedBytes)
{
    // Compared as signed chars, 0xD6 would be negative and sort before "a".
    EXPECT_LT("a"_t, "中"_t);  // 0x61 < 0xD6
    EXPECT_LT("ab"_t, "b"_t);
    EXPECT_NE("A"_t, "a"_t);
}

} // namespace
} // namespace yc
