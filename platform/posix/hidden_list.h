#pragma once
#include <string>
#include <string_view>

namespace yc {

// A folder's ".hidden" file: one name per line, names the file managers leave out.

// `content` with `name` listed (once) or no longer listed; every other line stays
// byte for byte.
std::string withHiddenName(std::string_view content, std::string_view name, bool hidden);

} // namespace yc
