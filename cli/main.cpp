// yanchuan-file: encrypt, decrypt and verify protected files from scripts and
// the terminal, over the same routines as the desktop program.
#include "cli/byte_size.h"
#include "cli/file_commands.h"
#include "cli/password_input.h"
#include "cli/plain_number.h"
#include "cli/progress_line.h"
#include "cli/terminal_charset.h"
#include "cli/usb_key_password.h"
#include "platform/process.h"
#include "app/openssl_crypto_services.h"
#include "format/scrypt.h"
#include "platform/ending_signals.h"
#include "platform/posix/posix_data_services.h"
#include "platform/posix/temporary_names.h"
#include "platform/udev/udev_device_info.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace yc::cli;

struct Arguments {
    std::string command;
    PasswordRequest password;
    bool usbKey = false;  // the plugged-in stick's key instead of a typed password
    yc::ScryptParams cost = yc::DefaultScryptParams;
    std::vector<std::string> paths;
    std::optional<std::uint64_t> memoryLimit;
};

// "LOGN,R,P", each a small positive number in plain digits: no sign, no blank.
bool ParseCost(const std::string& text, yc::ScryptParams& cost)
{
    std::string_view rest = text;
    unsigned figures[3] = {};
    const std::size_t widths[3] = {2, 3, 3};
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = i < 2 ? rest.find(',') : rest.size();
        if (comma == std::string_view::npos || comma > widths[i])
            return false;
        const std::optional<std::uint64_t> figure = yc::cli::ParsePlainNumber(rest.substr(0, comma));
        if (!figure || *figure == 0)
            return false;
        figures[i] = static_cast<unsigned>(*figure);
        rest.remove_prefix(std::min(rest.size(), comma + 1));
    }
    cost = {figures[0], figures[1], figures[2]};
    // A cost no reader takes would fail only after the password was asked for.
    return yc::format::WithinScryptLimits(cost);
}

bool Parse(const std::vector<std::string>& args, Arguments& parsed)
{
    if (args.empty())
        return false;
    parsed.command = args[0];
    bool sourceGiven = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--password-stdin" && !sourceGiven) {
            parsed.password.source = PasswordSource::StandardInput;
            sourceGiven = true;
        } else if (arg == "--password-file" && !sourceGiven && i + 1 < args.size()) {
            parsed.password.source = PasswordSource::File;
            parsed.password.file = args[++i];
            sourceGiven = true;
        } else if (arg == "--usb-key" && !sourceGiven) {
            parsed.usbKey = true;
            sourceGiven = true;
        } else if (arg == "--scrypt-cost" && i + 1 < args.size()) {
            if (!ParseCost(args[++i], parsed.cost))
                return false;
        } else if (arg == "--memory-limit" && i + 1 < args.size()) {
            if (!(parsed.memoryLimit = ParseByteSize(args[++i])))
                return false;
        } else if (arg == "--") {
            parsed.paths.insert(parsed.paths.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        } else if (arg.starts_with("--")) {
            return false;
        } else {
            parsed.paths.push_back(arg);
        }
    }
    parsed.password.confirm = parsed.command == "encrypt";
    const std::size_t wanted = parsed.command == "verify" ? 1 : 2;
    return (parsed.command == "encrypt" || parsed.command == "decrypt" || parsed.command == "verify") &&
           parsed.paths.size() == wanted;
}

Outcome Run(const Arguments& args, const TerminalCharset& terminal)
{
    yc::OpenSslCryptoServices crypto(args.cost, yc::DefaultFolderHashIterations);
    PasswordReply reply;
    if (args.usbKey) {
        yc::UdevDeviceInfo devices;
        StickKeyReply stick = PluggedInStickKey(devices, crypto);
        if (!stick.key)
            return stick.failure;
        reply.password = std::move(stick.key);
    } else {
        reply = ReadPassword(args.password, terminal);
    }
    if (!reply.password)
        return Outcome::PasswordUnavailable;
    // As in the program, an empty password is named before a differing confirmation.
    if (!reply.confirmed && !reply.password->empty())
        return Outcome::PasswordsDiffer;
    ProgressLine line;
    // The program's budget, a share of the memory available beside the key
    // derivation's table, and no more than a limit given.
    const FileOptions options{yc::PosixDataServices(args.memoryLimit, yc::KeyTableBytes(args.cost)).MemoryBudget(),
                              line.Reporter()};
    if (args.command == "encrypt")
        return EncryptFile(crypto, args.paths[0], args.paths[1], *reply.password, options);
    if (args.command == "decrypt")
        return DecryptFile(crypto, args.paths[0], args.paths[1], *reply.password, options);
    return VerifyFile(crypto, args.paths[0], *reply.password, options);
}

} // namespace

int main(int argc, char** argv)
{
    yc::KeepSecretsOutOfCoreDumps();
    yc::RemoveTemporaryNamesOnEndingSignals();
    yc::FailWritesPastTheFileSizeLimit();
    // The exit code tells the outcome: a reader of the message that has gone away
    // must not turn a command that did its work into a death by signal.
    std::signal(SIGPIPE, SIG_IGN);
    const TerminalCharset terminal = TerminalCharset::FromEnvironment();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(terminal.Shown(HelpText()).c_str(), stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::puts(YC_VERSION);
        return 0;
    }
    Arguments parsed;
    const Outcome outcome = Parse(args, parsed) ? Run(parsed, terminal) : Outcome::Usage;
    const std::string message = terminal.Shown(Message(outcome, parsed.command) + "\n");
    std::fputs(message.c_str(), outcome == Outcome::Done ? stdout : stderr);
    return ExitCode(outcome);
}
