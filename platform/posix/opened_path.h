#pragma once
#include <string>

namespace yc {

// A path argument, bytes as given, as an absolute path to what the system would
// open: its folder as the kernel resolves it ("link/.." is where the link leads,
// not the link's folder), its own name as given, so a link is opened as a link.
// Where the folder cannot be resolved, the path stays as written and names
// nothing, as it names nothing for the system. `argument` is not empty.
std::string OpenedPath(const std::string& argument);

} // namespace yc
