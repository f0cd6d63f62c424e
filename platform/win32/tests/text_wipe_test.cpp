#include "platform/charset_conversion.h"
#include "platform/secure_wipe.h"
#include "platform/tests/freed_memory_watch.h"
#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace yc {
namespace {

// A password of "¥", which takes four bytes in GB18030 for two in UTF-8: the
// conversion outgrows its first buffer.
const std::string utf8Secret = [] {
    std::string s;
    for (int i = 0; i < 40; ++i)
        s += "\xC2\xA5";
    return s;
}();
// What a buffer left behind would hold: part of the GB18030 or UTF-16 form.
const std::string gb18030Part = [] {
    std::string s;
    for (int i = 0; i < 8; ++i)
        s += "\x81\x30\x84\x36";
    return s;
}();
const std::string utf16Part = [] {
    std::string s;
    for (int i = 0; i < 8; ++i)
        s += {'\xA5', '\0'};
    return s;
}();

int freedHolding(const std::string& part, const std::function<void()>& work)
{
    return testing_support::FreedHolding(part, work);
}

// The watch itself sees a plain string freed with the part in it.
TEST(TextWipe, APlainStringFreedWithThePartIsSeen)
{
    EXPECT_GT(freedHolding(gb18030Part, [] { std::string copy = gb18030Part + gb18030Part; }), 0);
}

TEST(TextWipe, ConversionsLeaveNoPartOfTheTextInFreedMemory)
{
    EXPECT_EQ(freedHolding(gb18030Part,
                           [] {
                               Text converted = Text::fromBytesOf(
                                   convertCharset(utf8Secret, "GB18030", "UTF-8", std::nullopt).value());
                               // Bad input at the end: what was written so far is dropped.
                               EXPECT_FALSE(convertCharset(utf8Secret + "\xFF", "GB18030", "UTF-8", std::nullopt));
                               std::optional<Text> back = TextFromWide(WideFromText(converted).value());
                           }),
              0);
    EXPECT_EQ(freedHolding(utf16Part,
                           [] {
                               const Text text = Text::fromUtf8(utf8Secret);
                               std::wstring wide = WideFromText(text).value();
                               std::optional<Text> back = TextFromWide(wide);
                               secureWipe(wide.data(), wide.capacity() * sizeof(wchar_t));
                           }),
              0);
}

} // namespace
} // namespace yc
