#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace yc::cli {

// A line that is a password in clear: wiped when dropped, and no buffer it
// outgrows keeps a copy.
struct SecretLine {
    std::string text;
    SecretLine() = default;
    SecretLine(const SecretLine&) = delete;
    SecretLine& operator=(const SecretLine&) = delete;
    ~SecretLine();

    void Append(char c);
};

// Far beyond what the program's password box takes (32767 characters): a source
// without line ends, such as /dev/zero, is refused instead of read for ever.
inline constexpr std::size_t LongestLine = 1024 * 1024;

// The next byte of a source into `c`: 1 for a byte, 0 at the end (`c` left
// as it was), -1 when it cannot be read.
using NextByte = std::function<int(char& c)>;

// One line, without "\n" or "\r\n", read byte by byte so that nothing after it
// is taken from a source others read on; false when nothing could be read or
// the line is longer than any password.
bool ReadLine(const NextByte& next, SecretLine& line);

} // namespace yc::cli
