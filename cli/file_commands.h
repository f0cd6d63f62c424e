#pragma once
#include "cli/outcome.h"
#include "fileprot/file_encryption.h"
#include "platform/crypto_services.h"
#include "platform/text.h"

#include <cstdint>
#include <optional>
#include <string>

namespace yc::cli {

// What every command works with besides the paths and the password.
struct FileOptions {
    // Larger files are worked in pieces; nothing when the work cannot fit in
    // the memory left at all, which fails as a read does.
    std::optional<std::uint64_t> memoryBudget = 0;
    Progress progress = [](double) {};
};

// The file page's routines without the window: paths as the command line gives them.
Outcome EncryptFile(CryptoServices& crypto, const std::string& in, const std::string& out, const Text& password,
                    const FileOptions& options);
Outcome DecryptFile(CryptoServices& crypto, const std::string& in, const std::string& out, const Text& password,
                    const FileOptions& options);
Outcome VerifyFile(CryptoServices& crypto, const std::string& in, const Text& password, const FileOptions& options);

} // namespace yc::cli
