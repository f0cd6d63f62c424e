#pragma once
#include <string>
#include <vector>

namespace yc {

// The arguments after the program's name, from Windows' wide command line, in
// UTF-8. One holding an unpaired surrogate, which no text holds, becomes a
// byte no UTF-8 holds, so that it is refused and never read as another.
std::vector<std::string> ProgramArguments();

} // namespace yc
