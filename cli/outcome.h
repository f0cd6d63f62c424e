#pragma once
#include <string>

namespace yc::cli {

// Every way a command ends; each has its own exit code and message.
enum class Outcome {
    Done,
    Usage,
    PasswordUnavailable,
    EmptyPassword,
    PasswordsDiffer,
    SourceMissing,
    SourceUnreadable,
    EncryptedNotWritten,
    CannotOpen,
    NotProtected,
    WrongPassword,
    Tampered,
    DecryptedNotWritten,
    NoStick,
    DevicesUnreadable,
};

int ExitCode(Outcome outcome);
// The system's own text for the outcome, in UTF-8; `command` picks the success text.
std::string Message(Outcome outcome, const std::string& command);
// The --help text, with the table of exit codes.
std::string HelpText();

} // namespace yc::cli
