/*
 * Declares a CryptoServices implementation that opens protected streams itself besides covering
 * data encryption, digests and folder passwords. It holds nothing but two cost settings fixed at
 * construction, and takes neither primitives nor a worker pool from its creator.
 */
#pragma once
#include "format/crypto_params.h"
#include "platform/crypto_services.h"

namespace yc {

// The data-protection services over OpenSSL 3.0.
class OpenSslCryptoServices : public CryptoServices {
public:
    OpenSslCryptoServices(ScryptParams scrypt, std::uint32_t folderHashIterations);

    // Null for an empty path; StreamMode::WriteNew creates a stream, and any other mode opens one.
    std::unique_ptr<ProtectedStream> OpenProtected(const Text& path, StreamMode mode, const Text& password,
                                                   int protectionLevel) override;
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
    // Used by OpenProtected when it creates a stream.
    ScryptParams scrypt_;
    // Used by HashFolderPassword, not by VerifyFolderPassword.
    std::uint32_t folderHashIterations_;
};

} // namespace yc
