#pragma once
#include "app/system_crypto_services.h"
#include "fileprot/file_encryption.h"
#include "fileprot/protected_file_reading.h"
#include "platform/system_data_services.h"
#include "platform/tests/scratch_folder.h"

#include <filesystem>
#include <optional>
#include <string>

namespace yc::testing_support {

// The lowest scrypt cost keeps the tests quick; the delivered cost is a setting.
inline SystemCryptoServices CheapCrypto() { return SystemCryptoServices({1, 1, 1}, 1000); }

// Plans that hold a payload whole, and that read it in pieces of `piece` bytes.
inline WorkPlan HeldWhole() { return WorkPlan::ForBudget(std::uint64_t{1} << 30); }
inline WorkPlan InPieces(std::size_t piece) { return WorkPlan{0, piece}; }

// A protected file read back: its result, and its content when Done.
struct ReadBack {
    FileResult result = FileResult::SourceUnreadable;
    std::string content;
};

// Checks and decrypts `path` into a file beside it, which it then removes.
inline ReadBack Decrypted(CryptoServices& crypto, DataServices& data, const ScratchFolder& folder,
                          const std::string& name, const Text& password, const WorkPlan& plan = HeldWhole())
{
    const std::string out = name + ".decrypted";
    ReadBack back;
    back.result = ProtectedFileReading(crypto, data, folder.text(name), password, plan)
                      .CheckAndDecryptTo(folder.text(out), [](double) {});
    if (back.result == FileResult::Done)
        back.content = folder.get(out);
    std::filesystem::remove(folder.root() / out);
    return back;
}

inline std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

} // namespace yc::testing_support
