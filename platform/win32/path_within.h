#pragma once
#include <string>

namespace yc {

// Whether renaming `folder` would take `path` along or break it, both wide
// paths, as DataServices::PathWithin tells: `path` resolved step by step as
// Windows does ("." and ".." by name, links and junctions followed), `folder`'s
// own name taken as it stands. True when it cannot be told.
bool PathWithin(const std::wstring& path, const std::wstring& folder);

} // namespace yc
