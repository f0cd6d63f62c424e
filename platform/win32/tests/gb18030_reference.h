#pragma once
// The streams gb18030_tables.py fed this machine's iconv at build time, rebuilt
// here, and what iconv gave for them (the files YC_GB18030_ENCODED and
// YC_GB18030_DECODED name).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace yc::testing_support {

inline std::string fileContent(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string utf8Of(char32_t s)
{
    if (s < 0x80)
        return std::string(1, static_cast<char>(s));
    if (s < 0x800)
        return {static_cast<char>(0xC0 | s >> 6), static_cast<char>(0x80 | (s & 0x3F))};
    if (s < 0x10000)
        return {static_cast<char>(0xE0 | s >> 12), static_cast<char>(0x80 | (s >> 6 & 0x3F)),
                static_cast<char>(0x80 | (s & 0x3F))};
    return {static_cast<char>(0xF0 | s >> 18), static_cast<char>(0x80 | (s >> 12 & 0x3F)),
            static_cast<char>(0x80 | (s >> 6 & 0x3F)), static_cast<char>(0x80 | (s & 0x3F))};
}

// Every scalar value but U+000A in UTF-8, each followed by a newline.
inline std::string everyScalarValue()
{
    std::string stream;
    for (char32_t s = 0; s < 0x110000; ++s)
        if (s != 0x0A && (s < 0xD800 || s > 0xDFFF))
            stream += utf8Of(s) + "\n";
    return stream;
}

// Every ASCII byte but the newline, then every two- and four-byte form of
// GB18030, each followed by a newline.
inline std::string everyGb18030Form()
{
    std::string stream;
    for (int b = 0; b < 0x80; ++b)
        if (b != 0x0A)
            stream += {static_cast<char>(b), '\n'};
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            if (trail != 0x7F)
                stream += {static_cast<char>(lead), static_cast<char>(trail), '\n'};
    for (int a = 0x81; a <= 0xFE; ++a)
        for (int b = 0x30; b <= 0x39; ++b)
            for (int c = 0x81; c <= 0xFE; ++c)
                for (int d = 0x30; d <= 0x39; ++d)
                    stream += {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                               static_cast<char>(d), '\n'};
    return stream;
}

inline std::string hexOf(std::string_view bytes)
{
    std::string hex;
    char digits[4];
    for (unsigned char b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X ", b);
        hex += digits;
    }
    return hex;
}

// Equal streams of newline-ended items; else the first item that differs.
inline ::testing::AssertionResult sameItems(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const std::size_t at = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first -
                           actual.begin();
    const std::size_t from = at == 0 ? 0 : actual.rfind('\n', at - 1) + 1;  // npos + 1 is 0
    auto item = [&](const std::string& s) { return hexOf(s.substr(from, s.find('\n', from) - from)); };
    return ::testing::AssertionFailure() << "item " << std::count(actual.begin(), actual.begin() + from, '\n')
                                         << " is " << item(actual) << "instead of " << item(expected);
}

} // namespace yc::testing_support
