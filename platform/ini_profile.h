#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yc {

// Settings files read and written as Windows profiles do, over the file's bytes:
// "[section]" lines open sections, "key=value" lines hold values, ";" starts a
// comment. Section and key names compare ASCII-case-insensitively with the blanks
// around them ignored; the value is the rest of the line without the blanks around
// it. The first matching section and key count.

// A settings file holds a few short lines. One far larger is none of ours: its
// lines would cost many times its size to take apart, and a crafted one of a
// few hundred MiB would take all the memory there is.
inline constexpr std::uint64_t LargestProfileFile = 1024 * 1024;

// The value of `key` in `section`, or nothing when either is missing.
std::optional<std::string> findProfileValue(std::string_view content, std::string_view section, std::string_view key);

// `content` with `key` in `section` set to `value`: an existing line is rewritten,
// a missing key is added at the end of its section, a missing section at the end of
// the file. Every other line stays byte for byte.
std::string withProfileValue(std::string_view content, std::string_view section, std::string_view key,
                             std::string_view value);

} // namespace yc
