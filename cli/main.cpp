// yanchuan-file: encrypt, decrypt and verify protected files from scripts and
// the terminal, over the same routines as the desktop program.
#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/device_list.h"
#include "cli/file_arguments.h"
#include "cli/file_commands.h"
#include "cli/password_input.h"
#include "cli/progress_line.h"
#include "cli/usb_key_password.h"
#include "app/system_crypto_services.h"
#include "format/scrypt.h"
#include "platform/system_data_services.h"

#include <optional>
#include <string>

namespace {

using namespace yc::cli;

Outcome Run(const FileArguments& args, const Console& console)
{
    yc::SystemCryptoServices crypto(args.cost, yc::DefaultFolderHashIterations);
    PasswordReply reply;
    if (args.usbKey) {
        StickKeyReply stick = PluggedInStickKey(*SystemDeviceList(), crypto);
        if (!stick.key)
            return stick.failure;
        reply.password = std::move(stick.key);
    } else {
        reply = ReadPassword(args.password, console);
    }
    if (!reply.password)
        return Outcome::PasswordUnavailable;
    // As in the program, an empty password is named before a differing confirmation.
    if (!reply.confirmed && !reply.password->empty())
        return Outcome::PasswordsDiffer;
    // The input's size gives the bytes done and the speed; unknown, they are left out.
    ProgressLine line(FileSizeOf(args.paths[0]), console);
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
    PrepareProcess();
    const Console console;
    const FileArguments parsed = ReadFileArguments(ProgramArguments(argc, argv));
    switch (parsed.request) {
    case FileArguments::Request::Help: console.Say(StandardStream::Output, HelpText()); return 0;
    case FileArguments::Request::Version: console.Say(StandardStream::Output, YC_VERSION "\n"); return 0;
    case FileArguments::Request::Mistake:
        console.Say(StandardStream::Error, "yanchuan-file: " + parsed.mistake + "\n");
        break;
    case FileArguments::Request::Run: break;
    }
    const Outcome outcome = parsed.request == FileArguments::Request::Run ? Run(parsed, console) : Outcome::Usage;
    console.Say(outcome == Outcome::Done ? StandardStream::Output : StandardStream::Error,
                Message(outcome, parsed.command) + "\n");
    return ExitCode(outcome);
}
