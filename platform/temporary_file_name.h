#pragma once
#include <chrono>
#include <string>
#include <string_view>

namespace yc {

// The names of the temporary files an atomic write makes beside its target:
// ".yc-" + 16 hexadecimal digits + ".tmp", short so that a target name near
// the length limit still works, and of a kind the next write into the folder
// can tell from every other name once a crash has left one behind.
std::string FreshTemporaryName();
bool IsTemporaryName(std::string_view name);

// A temporary file no process holds and nobody wrote for this long was left by
// a crash.
inline constexpr std::chrono::seconds StaleTemporaryAfter{15 * 60};

} // namespace yc
