// yanchuan-file: encrypt, decrypt and verify protected files from scripts and
// the terminal, over the same routines as the desktop program.
#include "cli/file_arguments.h"
#include "cli/file_commands.h"
#include "cli/password_input.h"
#include "cli/progress_line.h"
#include "cli/terminal_charset.h"
#include "cli/usb_key_password.h"
#include "platform/process.h"
#include "app/system_crypto_services.h"
#include "format/scrypt.h"
#include "platform/ending_signals.h"
#include "platform/system_data_services.h"
#include "platform/posix/temporary_names.h"
#include "platform/udev/udev_device_info.h"

#include <csignal>
#include <filesystem>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace yc::cli;

Outcome Run(const FileArguments& args, const TerminalCharset& terminal)
{
    yc::SystemCryptoServices crypto(args.cost, yc::DefaultFolderHashIterations);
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
    // The input's size gives the bytes done and the speed; unknown, they are left out.
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(args.paths[0], unknown);
    ProgressLine line(unknown ? 0 : size);
    // The program's budget, a share of the memory available beside the key
    // derivation's table, and no more than a limit given.
    const FileOptions options{yc::SystemDataServices(args.memoryLimit, yc::KeyTableBytes(args.cost)).MemoryBudget(),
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
    const FileArguments parsed = ReadFileArguments(std::vector<std::string>(argv + 1, argv + argc));
    switch (parsed.request) {
    case FileArguments::Request::Help: std::fputs(terminal.Shown(HelpText()).c_str(), stdout); return 0;
    case FileArguments::Request::Version: std::puts(YC_VERSION); return 0;
    case FileArguments::Request::Mistake:
        std::fputs(terminal.Shown("yanchuan-file: " + parsed.mistake + "\n").c_str(), stderr);
        break;
    case FileArguments::Request::Run: break;
    }
    const Outcome outcome =
        parsed.request == FileArguments::Request::Run ? Run(parsed, terminal) : Outcome::Usage;
    const std::string message = terminal.Shown(Message(outcome, parsed.command) + "\n");
    std::fputs(message.c_str(), outcome == Outcome::Done ? stdout : stderr);
    return ExitCode(outcome);
}
