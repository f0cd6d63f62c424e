#pragma once
#include "platform/crypto_services.h"
#include "platform/data_services.h"
#include "platform/text.h"

namespace yc {

// The one path of the folder password file, beside the program.
Text PasswordFilePath(const Text& runDir);

// The folder password entry in the password file: section "密码", key "状态".
// The file is read afresh on every call; nothing is cached.
class PasswordFile {
public:
    PasswordFile(DataServices& data, CryptoServices& crypto, Text path);

    // A hashed entry is checked through its hash; any other entry is a password
    // stored as typed (a missing file reads as the empty one).
    bool CheckFolderPassword(const Text& typed);
    // Replaces the entry with a hashed one under a fresh salt; false when the file
    // could not be written, the old entry then stays in force.
    bool SaveFolderPassword(const Text& password);

private:
    DataServices& data_;
    CryptoServices& crypto_;
    Text path_;
};

} // namespace yc
