/*
 * Keeps a single table from which the exit code, the message and the list of codes in the help
 * text are all drawn, so the three cannot disagree. ExitCode and Message look an outcome up
 * through RowOf, while HelpText walks the whole table in order. Success is the exception: its text
 * depends on the command, so its row carries none.
 */
#include "cli/outcome.h"

#include "cli/console.h"
#include "cli/file_arguments.h"

#include "fileprot/file_messages.h"
#include "usbkey/usb_key_messages.h"

#include <array>

namespace yc::cli {
namespace {

// A new outcome needs its own row and a larger array size. Too small a size does not compile; too
// large a one leaves a zeroed row that reads as Done with a null message.
struct OutcomeRow {
    Outcome outcome;
    int code;
    // Empty for Done, where it is not read: Message chooses by command and HelpText writes its own
    // word for code 0.
    const char* message;
};

// Each outcome once: code, and the text the program's status line shows for it.
constexpr std::array<OutcomeRow, 15> Rows = {{
    {Outcome::Done, 0, ""},
    {Outcome::Usage, 1, "用法错误，参见 yanchuan-file --help"},
    {Outcome::PasswordUnavailable, 2, "无法读取密码"},
    {Outcome::EmptyPassword, 3, file_messages::EncryptEmptyPassword},
    {Outcome::PasswordsDiffer, 4, file_messages::EncryptPasswordsDiffer},
    {Outcome::SourceMissing, 5, file_messages::EncryptSourceMissing},
    {Outcome::SourceUnreadable, 6, file_messages::EncryptSourceUnreadable},
    {Outcome::EncryptedNotWritten, 7, file_messages::EncryptNotWritten},
    {Outcome::CannotOpen, 8, file_messages::DecryptCannotOpen},
    {Outcome::NotProtected, 9, file_messages::DecryptNotProtected},
    {Outcome::WrongPassword, 10, file_messages::DecryptWrongPassword},
    {Outcome::Tampered, 11, file_messages::DecryptTampered},
    {Outcome::DecryptedNotWritten, 12, file_messages::DecryptNotWritten},
    {Outcome::NoStick, 13, usb_key_messages::NoStick},
    {Outcome::DevicesUnreadable, 14, usb_key_messages::DevicesUnreadable},
}};

const OutcomeRow& RowOf(Outcome outcome)
{
    for (const OutcomeRow& row : Rows)
        if (row.outcome == outcome)
            return row;
    // The Usage row, which must therefore stay second. An outcome without a row would end with
    // code 1 and the usage message.
    return Rows[1];
}

} // namespace

int ExitCode(Outcome outcome)
{
    return RowOf(outcome).code;
}

// For a failure the command plays no part, so it may be empty or unknown, as it can be after a
// usage mistake.
std::string Message(Outcome outcome, const std::string& command)
{
    if (outcome != Outcome::Done)
        return RowOf(outcome).message;
    if (command == "encrypt")
        return file_messages::EncryptDone;
    if (command == "decrypt")
        return file_messages::DecryptDone;
    // Reached for verify, the one command left, since TakeOperands lets no other name through to a
    // run.
    return "校验：加密文件完好。";
}

std::string HelpText()
{
    // The usage lines and the character set paragraph come from functions, but the default cost,
    // the limits and the memory share are written out by hand. Changing any of those in the code
    // means changing the words here as well.
    std::string help =
        "用法 / Usage:\n" +
        UsageLines() +
        "\n"
        "Options may come before or after the command and the paths. A value follows\n"
        "its option as --name=VALUE or as the next argument; a name may be shortened\n"
        "to any beginning that names one option alone. After -- every argument is a\n"
        "path, also one that begins with -.\n"
        "\n"
        "The password is asked on the terminal without echo (twice when encrypting),\n"
        "or read as the first line of FILE or of standard input; never as an argument.\n"
        "--usb-key takes instead the key of the plugged-in USB stick, as the program's\n"
        "check box does; of several sticks, the one listed last.\n" +
        CharacterSetHelp() +
        "OUT may name IN: IN is replaced only by a complete file, once it has been read.\n"
        "--scrypt-cost LOGN,R,P sets the key derivation cost when encrypting\n"
        "(default 18,8,1, as the desktop program); readers take it from the file,\n"
        "up to a table of 512 MiB and twice the default's work.\n"
        "--memory-limit SIZE (suffix K, M or G): files larger than SIZE are worked\n"
        "in pieces in bounded memory (default, and at most: half of what the memory\n"
        "available, within a control group's limit, leaves beside the key\n"
        "derivation's table; files above 512 MiB are worked in pieces whatever the\n"
        "memory, which is faster). Where not even the table fits, the command\n"
        "fails as its read does, before it begins.\n"
        "On a terminal, standard error shows the bytes done, the time taken, the speed\n"
        "and the time left, as pv does.\n"
        "\n"
        "Exit codes:\n";
    for (const OutcomeRow& row : Rows) {
        // Three blanks after one digit and two after two digits make both six characters wide, so
        // the messages line up.
        help += "  " + std::to_string(row.code) + (row.code < 10 ? "   " : "  ");
        help += row.code == 0 ? "成功 (success)" : row.message;
        help += "\n";
    }
    return help;
}

} // namespace yc::cli
