#pragma once
#include <array>
#include <csignal>

namespace yc {

// The signals that end a program when the user or the session asks: Ctrl-C,
// kill, a closed terminal or a logout, Ctrl-\. Handlers that put something right
// before the end (a terminal's echo, temporary files) take these.
inline constexpr std::array<int, 4> EndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

} // namespace yc
