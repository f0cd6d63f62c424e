#include "cli/password_input.h"

#include "cli/exact_text.h"
#include "platform/ending_signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <string_view>

namespace yc::cli {
namespace {

// Clears what it holds when dropped: the line is a password in clear. No
// buffer it outgrows keeps a copy.
struct Line {
    std::string text;
    ~Line() { secureWipe(text.data(), text.capacity()); }

    void Append(char c) { appendWiping(text, std::string_view(&c, 1)); }
};

// Far beyond what the program's password box takes (32767 characters): a source
// without line ends, such as /dev/zero, is refused instead of read for ever.
constexpr std::size_t MaxLineBytes = 1024 * 1024;

// One line from `fd`, without "\n" or "\r\n"; nothing when nothing could be read
// or the line is longer than any password.
bool ReadLine(int fd, Line& line)
{
    char c = 0;
    bool any = false;
    while (true) {
        ssize_t n = ::read(fd, &c, 1);
        if (n < 0)
            return false;
        if (n == 0 || c == '\n')
            break;
        if (line.text.size() == MaxLineBytes)
            return false;
        any = true;
        line.Append(c);
    }
    if (!line.text.empty() && line.text.back() == '\r')
        line.text.pop_back();
    return any || c == '\n';
}

void Say(int fd, std::string_view text)
{
    ssize_t ignored = ::write(fd, text.data(), text.size());
    (void)ignored;
}

// The terminal whose echo is off, and its settings before: a signal that ends
// the program at the prompt puts them back first, or the user's next typing
// (another program's password, say) would stay unseen.
volatile sig_atomic_t quietTerminal = -1;
termios echoingSettings{};

void RestoreEchoAndEnd(int signal)
{
    if (quietTerminal >= 0)
        ::tcsetattr(quietTerminal, TCSAFLUSH, &echoingSettings);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Echo off on `tty` for its lifetime. What was typed ahead of the first prompt
// is dropped, lines typed or pasted after it are kept for the next prompt, and
// what is left after the last one is dropped too, so that no password reaches
// the shell. A signal the caller ignores stays ignored.
class EchoOff {
public:
    explicit EchoOff(int tty)
    {
        if (::tcgetattr(tty, &echoingSettings) != 0)
            return;
        struct sigaction restoring {};
        restoring.sa_handler = RestoreEchoAndEnd;
        ::sigemptyset(&restoring.sa_mask);
        for (std::size_t i = 0; i < EndingSignals.size(); ++i)
            if (::sigaction(EndingSignals[i], nullptr, &before_[i]) == 0 && before_[i].sa_handler != SIG_IGN)
                ::sigaction(EndingSignals[i], &restoring, nullptr);
        termios quiet = echoingSettings;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        quiet.c_lflag |= ECHONL;
        quietTerminal = tty;
        ::tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    ~EchoOff()
    {
        if (quietTerminal < 0)
            return;
        ::tcsetattr(quietTerminal, TCSAFLUSH, &echoingSettings);
        quietTerminal = -1;
        for (std::size_t i = 0; i < EndingSignals.size(); ++i)
            ::sigaction(EndingSignals[i], &before_[i], nullptr);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    std::array<struct sigaction, EndingSignals.size()> before_{};
};

// Prompts on the terminal itself, so redirected output stays clean.
bool AskTerminal(int tty, const TerminalCharset& terminal, std::string_view prompt, Line& line)
{
    Say(tty, terminal.Shown(prompt));
    return ReadLine(tty, line);
}

} // namespace

PasswordReply ReadPassword(const PasswordRequest& request, const TerminalCharset& terminal)
{
    PasswordReply reply;
    Line first;
    if (request.source == PasswordSource::StandardInput) {
        if (ReadLine(STDIN_FILENO, first))
            reply.password = ExactText(first.text);
        return reply;
    }
    if (request.source == PasswordSource::File) {
        int fd = ::open(request.file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && ReadLine(fd, first))
            reply.password = ExactText(first.text);
        if (fd >= 0)
            ::close(fd);
        return reply;
    }
    int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return reply;
    Line second;
    {
        EchoOff quiet(tty);
        if (AskTerminal(tty, terminal, "密码：", first) &&
            (!request.confirm || AskTerminal(tty, terminal, "再次输入密码：", second))) {
            reply.password = terminal.Typed(first.text);
            reply.confirmed = !request.confirm || first.text == second.text;
        }
    }
    ::close(tty);
    return reply;
}

} // namespace yc::cli
