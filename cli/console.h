#pragma once
#include "cli/terminal_charset.h"

#include <string>
#include <string_view>

namespace yc::cli {

struct PasswordReply;

enum class StandardStream { Output, Error };

// What the console asks for a password, and for it once more.
inline constexpr std::string_view PasswordPrompt = "密码：";
inline constexpr std::string_view ConfirmationPrompt = "再次输入密码：";

// Where the tool meets its user: the standard streams and the console (on
// Linux, the terminal), in the console's character set. Each system gives its
// own (posix_console.cpp, win32_console.cpp).
class Console {
public:
    // Reads the console's character set, for the whole process: once, at start.
    Console();

    // The tool's own words (UTF-8) on a standard stream, as the console shows them.
    void Say(StandardStream stream, std::string_view utf8) const;

    // A password typed on the console itself, never on redirected streams,
    // without echo; asked twice when `confirm`. Nothing when no console is there.
    PasswordReply AskPassword(bool confirm) const;

    // Whether standard error is the console: only there is progress shown.
    bool ErrorIsConsole() const;
    // `line` on standard error in place of the one shown before it.
    void ShowProgress(const std::string& line) const;
    // No line shown any more; what comes next begins where it began.
    void ClearProgress() const;

private:
    TerminalCharset charset_;
};

// The lines of --help on how passwords, paths and messages meet this system's
// character sets.
std::string CharacterSetHelp();

} // namespace yc::cli
