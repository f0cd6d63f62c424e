#pragma once
#include "cli/file_options.h"
#include "cli/outcome.h"
#include "platform/crypto_services.h"
#include "platform/text.h"

#include <string>

namespace yc::cli {

// The file page's routines without the window: paths in the OS's UTF-8.
Outcome EncryptFile(CryptoServices& crypto, const std::string& in, const std::string& out, const Text& password,
                    const FileOptions& options);
Outcome DecryptFile(CryptoServices& crypto, const std::string& in, const std::string& out, const Text& password,
                    const FileOptions& options);
Outcome VerifyFile(CryptoServices& crypto, const std::string& in, const Text& password, const FileOptions& options);

} // namespace yc::cli
