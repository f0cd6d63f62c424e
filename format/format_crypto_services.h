/*
 * Declares the CryptoServices implementation that joins one set of primitives, one worker pool and
 * two cost settings. The primitives and the pool are borrowed and also handed out to callers, so
 * both sides work on the same instances.
 */
#pragma once
#include "format/engine.h"
#include "platform/crypto_params.h"
#include "platform/crypto_primitives.h"
#include "platform/crypto_services.h"
#include "platform/worker_pool.h"

namespace yc {

// The data-protection services, built from the format's constructions over
// any binding of the primitives, on one worker pool.
class FormatCryptoServices : public CryptoServices {
public:
    FormatCryptoServices(CryptoPrimitives& primitives, WorkerPool& pool, ScryptParams scrypt,
                         std::uint32_t folderHashIterations);

    CryptoPrimitives& Primitives() override { return engine_.primitives; }
    WorkerPool& Pool() override { return engine_.pool; }
    // The scrypt cost is just stored and reported; no method of this class derives a key with it.
    ScryptParams StreamCost() const override { return scrypt_; }
    Bytes EncryptData(Bytes data, const Text& phrase) override;
    std::optional<Bytes> DecryptData(Bytes data, const Text& phrase) override;
    Text DataDigest(const Bytes& data) override;
    std::unique_ptr<DataCipherPieces> DataCipherInPieces(const Text& phrase) override;
    std::unique_ptr<DigestPieces> DataDigestInPieces(int lanes) override;
    std::unique_ptr<LayeredTagsPieces> LayeredTagsInPieces(const std::vector<Text>& phrases) override;
    Text HashFolderPassword(const Text& password) override;
    bool IsHashedFolderEntry(const Text& entry) override;
    bool VerifyFolderPassword(const Text& entry, const Text& typed) override;

private:
    format::Engine engine_;
    ScryptParams scrypt_;
    // Applies to new entries, as verification reads the count from the entry itself. Zero or more
    // than MaxFolderHashIterations makes HashFolderPassword produce no entry.
    std::uint32_t folderHashIterations_;
};

} // namespace yc
