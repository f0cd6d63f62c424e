#include "usbkey/usb_key.h"

#include <gtest/gtest.h>

#include <cctype>

namespace yc {
namespace {

bool isAsciiLetter(unsigned char c) { return std::isalpha(c) && c < 0x80; }

TEST(UsbKeyEnds, HaveTheirFixedForms)
{
    const Text prefix = UsbKeyPrefix();
    ASSERT_EQ(prefix.size(), 1u);
    EXPECT_TRUE(isAsciiLetter(prefix.bytes()[0]));

    const Text suffix = UsbKeySuffix();
    const std::string& s = suffix.bytes();
    ASSERT_EQ(s.size(), 4u);
    // The first two bytes are one full-width punctuation mark: U+FF01..U+FF5E
    // stands for an ASCII mark at U+0021..U+007E.
    std::string mark = suffix.left(2).toUtf8();
    ASSERT_EQ(mark.size(), 3u);
    unsigned codePoint = (static_cast<unsigned char>(mark[0]) & 0x0F) << 12 |
                         (static_cast<unsigned char>(mark[1]) & 0x3F) << 6 | (static_cast<unsigned char>(mark[2]) & 0x3F);
    ASSERT_TRUE(codePoint >= 0xFF01 && codePoint <= 0xFF5E);
    EXPECT_TRUE(std::ispunct(static_cast<int>(codePoint - 0xFEE0)));
    EXPECT_TRUE(isAsciiLetter(s[2]));
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(s[3])));
}

} // namespace
} // namespace yc
