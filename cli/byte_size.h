#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace yc::cli {

// "512M", "2G", "4096", "64K": a positive number of bytes with an optional
// binary suffix K, M or G. Nothing for anything else.
std::optional<std::uint64_t> ParseByteSize(const std::string& text);

} // namespace yc::cli
