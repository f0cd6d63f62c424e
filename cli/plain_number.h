#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace yc::cli {

// A number written in plain decimal digits and nothing else (no sign, no
// blank), as options take it; nothing when empty or past 64 bits.
std::optional<std::uint64_t> ParsePlainNumber(std::string_view digits);

} // namespace yc::cli
