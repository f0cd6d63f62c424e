#pragma once
#include <array>
#include <csignal>

namespace yc {

// The signals that end a program unless it catches them: the user's or the
// session's (Ctrl-C, kill, a closed terminal or a logout, Ctrl-\), and those
// another program or a limit may send (the user signals, a timer, the CPU time
// limit). Handlers that put something right before the end (a terminal's echo,
// temporary files) take these.
inline constexpr std::array<int, 8> EndingSignals = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                                     SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU};

// Called first in main: a write past the file size limit (ulimit -f) fails as
// on a full disk, and is reported, where the limit's signal would end the
// process in the middle of its work.
inline void FailWritesPastTheFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace yc
