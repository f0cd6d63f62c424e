#include "cli/console.h"

#include "cli/password_input.h"
#include "cli/posix_descriptor.h"
#include "platform/ending_signals.h"

#include <fcntl.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace yc::cli {
namespace {

// The set the environment names when the system lacks its locale (an ssh
// session from a machine that has it): the part after "." of the first of
// LC_ALL, LC_CTYPE and LANG that is set.
std::string CodesetNamed()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        const std::string name = value;
        const std::size_t dot = name.find('.');
        if (dot == std::string::npos)
            return {};
        return name.substr(dot + 1, name.find('@', dot) - dot - 1);
    }
    return {};
}

void Write(int fd, std::string_view text)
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
bool AskTerminal(int tty, const TerminalCharset& terminal, std::string_view prompt, SecretLine& line)
{
    Write(tty, terminal.Shown(prompt));
    return ReadLine(BytesOfDescriptor(tty), line);
}

} // namespace

Console::Console()
    : charset_(TerminalCharset::Named(std::setlocale(LC_CTYPE, "") ? ::nl_langinfo(CODESET) : CodesetNamed()))
{
}

void Console::Say(StandardStream stream, std::string_view utf8) const
{
    std::fputs(charset_.Shown(utf8).c_str(), stream == StandardStream::Output ? stdout : stderr);
}

PasswordReply Console::AskPassword(bool confirm) const
{
    PasswordReply reply;
    int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return reply;
    SecretLine first;
    SecretLine second;
    {
        EchoOff quiet(tty);
        if (AskTerminal(tty, charset_, PasswordPrompt, first) &&
            (!confirm || AskTerminal(tty, charset_, ConfirmationPrompt, second))) {
            reply.password = charset_.Typed(first.text);
            reply.confirmed = !confirm || first.text == second.text;
        }
    }
    ::close(tty);
    return reply;
}

bool Console::ErrorIsConsole() const
{
    return ::isatty(STDERR_FILENO) == 1;
}

void Console::ShowProgress(const std::string& line) const
{
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
    std::fflush(stderr);
}

void Console::ClearProgress() const
{
    std::fputs("\r\033[K", stderr);
}

std::string CharacterSetHelp()
{
    return "It is used as GB18030, as the desktop program does: typed, it is read in\n"
           "the character set the locale names (UTF-8 under C or POSIX), and from\n"
           "FILE or standard input as UTF-8. Paths are taken as UTF-8. A password or\n"
           "path that is no text of its set is refused, never altered; so is a path\n"
           "with a backslash in a name, which the program reads as a folder separator.\n"
           "Messages are written in the locale's set; a character it lacks shows as ?.\n";
}

} // namespace yc::cli
