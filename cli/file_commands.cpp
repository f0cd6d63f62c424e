#include "cli/file_commands.h"

#include "cli/command_line.h"
#include "fileprot/protected_file_reading.h"
#include "platform/system_data_services.h"

#include <optional>

namespace yc::cli {
namespace {

// Decrypting and verifying: a source that cannot be read through is one that
// cannot be opened, whatever it holds.
Outcome OutcomeOfReading(FileResult result)
{
    switch (result) {
    case FileResult::Done: return Outcome::Done;
    case FileResult::NotProtected: return Outcome::NotProtected;
    case FileResult::WrongPassword: return Outcome::WrongPassword;
    case FileResult::Tampered: return Outcome::Tampered;
    case FileResult::SourceUnreadable: return Outcome::CannotOpen;
    case FileResult::NotWritten: return Outcome::DecryptedNotWritten;
    }
    return Outcome::Tampered;
}

// Why the source could not be read, asked once it failed: it may have gone
// since it was opened.
Outcome SourceFailure(DataServices& data, const Text& source)
{
    return data.FileExists(source) ? Outcome::SourceUnreadable : Outcome::SourceMissing;
}

} // namespace

Outcome EncryptFile(CryptoServices& crypto, const std::string& in, const std::string& out, const Text& password,
                    const FileOptions& options)
{
    if (password.empty())
        return Outcome::EmptyPassword;
    // A path no Text names is refused, never read or written under another name.
    const std::optional<Text> source = PathText(in);
    if (!source)
        return Outcome::SourceMissing;
    SystemDataServices data;
    if (!data.FileExists(*source))
        return SourceFailure(data, *source);
    const std::optional<Text> target = PathText(out);
    if (!target)
        return Outcome::EncryptedNotWritten;
    if (!options.memoryBudget)
        return Outcome::SourceUnreadable;
    switch (ProtectFile(crypto, data, *source, *target, password, WorkPlan::ForBudget(*options.memoryBudget),
                        options.progress)) {
    case FileResult::Done: return Outcome::Done;
    case FileResult::SourceUnreadable: return SourceFailure(data, *source);
    default: break;
    }
    return Outcome::EncryptedNotWritten;
}

Outcome DecryptFile(CryptoServices& crypto, const std::string& in, const std::string& out, const Text& password,
                    const FileOptions& options)
{
    // A path no Text names is refused, never read or written under another name.
    const std::optional<Text> target = PathText(out);
    if (!target)
        return Outcome::DecryptedNotWritten;
    const std::optional<Text> source = PathText(in);
    if (!source || !options.memoryBudget)
        return Outcome::CannotOpen;
    SystemDataServices data;
    ProtectedFileReading reading(crypto, data, *source, password, WorkPlan::ForBudget(*options.memoryBudget));
    return OutcomeOfReading(reading.CheckAndDecryptTo(*target, options.progress));
}

Outcome VerifyFile(CryptoServices& crypto, const std::string& in, const Text& password, const FileOptions& options)
{
    const std::optional<Text> source = PathText(in);
    if (!source || !options.memoryBudget)
        return Outcome::CannotOpen;
    SystemDataServices data;
    ProtectedFileReading reading(crypto, data, *source, password, WorkPlan::ForBudget(*options.memoryBudget));
    return OutcomeOfReading(reading.Verify(options.progress));
}

} // namespace yc::cli
