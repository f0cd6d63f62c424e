#pragma once
#include "platform/data_services.h"
#include "platform/crypto_params.h"

#include <optional>

namespace yc {

// The data services over this system's file system; each system's binding implements them.
class SystemDataServices : public DataServices {
public:
    // The memory budget is a share of what is available when each piece of work
    // starts, beside a key derivation whose table takes `keyTable` bytes; no more
    // than `memoryLimit` when one is given.
    explicit SystemDataServices(std::optional<std::uint64_t> memoryLimit = std::nullopt,
                                std::uint64_t keyTable = KeyTableBytes(DefaultScryptParams));

    std::optional<Text> ReadSetting(const Text& file, const Text& section, const Text& key, const Text& fallback) override;
    bool WriteSetting(const Text& file, const Text& section, const Text& key, const Text& value) override;
    bool RenamePath(const Text& from, const Text& to) override;
    bool PathWithin(const Text& path, const Text& folder) override;
    std::uint32_t GetAttributes(const Text& path) override;
    bool FileExists(const Text& path) override;
    bool FolderExists(const Text& path) override;
    bool FolderWritable(const Text& path) override;
    bool MakeFolders(const Text& path) override;
    std::optional<Bytes> ReadWholeFile(const Text& path, std::uint64_t atMost) override;
    bool WriteWholeFile(const Text& path, const Bytes& data, const MayReplace& mayReplace) override;
    std::unique_ptr<PieceSource> OpenPieceSource(const Text& path) override;
    std::unique_ptr<PieceSink> CreatePieceSink(const Text& path) override;
    std::optional<std::uint64_t> MemoryBudget() override;
    bool SetHiddenInParent(const Text& path, bool hidden) override;

private:
    std::optional<std::uint64_t> memoryLimit_;
    std::uint64_t keyTable_;
};

} // namespace yc
