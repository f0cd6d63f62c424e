#pragma once
#include "platform/crypto_services.h"
#include "platform/data_services.h"
#include "platform/text.h"

namespace yc {

// The password file in `folder`: beside the program, or in the user's data folder.
Text PasswordFilePath(const Text& folder);

// The folder password entry in the password file: section "密码", key "状态".
// The file is read afresh on every call; nothing is cached. Until `path` exists
// the entry is read from `deliveredPath`, the file the program came with (the
// same path when the program keeps its password file beside itself). An empty
// `path` is no place of the user's: the delivered entry is read, and nothing saved.
// An empty `deliveredPath` is a delivered file that cannot be named: its entry is
// `initialPassword`, the one the build writes into it, never the empty one that
// a missing file gives.
class PasswordFile {
public:
    PasswordFile(DataServices& data, CryptoServices& crypto, Text path, Text deliveredPath, Text initialPassword);

    // A hashed entry is checked through its hash; any other entry is a password
    // stored as typed (a missing file reads as the empty one).
    bool CheckFolderPassword(const Text& typed);
    // Replaces the entry with a hashed one under a fresh salt, in `path`, whose
    // folder is made when missing; false when the file could not be written, the
    // old entry then stays in force.
    bool SaveFolderPassword(const Text& password);
    // Whether renaming `folder` would take the password file, or the delivered
    // one, along: the check would then read another file, or none.
    bool LiesWithin(const Text& folder);

private:
    DataServices& data_;
    CryptoServices& crypto_;
    Text path_;
    Text deliveredPath_;
    Text initialPassword_;
};

} // namespace yc
