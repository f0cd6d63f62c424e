/*
 * Forwards the CryptoServices calls to the functions of the crypto namespace, converting Text to
 * byte views and results back to Text. Its own decisions are few: OpenProtected chooses between
 * creating and opening a stream, and the two stored cost settings go into what is newly made.
 */
#include "format/openssl_crypto_services.h"

#include "format/data_cipher.h"
#include "format/data_digest.h"
#include "format/folder_hash.h"
#include "format/protected_stream.h"
#include "platform/path.h"

namespace yc {
namespace {

} // namespace

OpenSslCryptoServices::OpenSslCryptoServices(ScryptParams scrypt, std::uint32_t folderHashIterations)
    : scrypt_(scrypt), folderHashIterations_(folderHashIterations)
{
}

std::unique_ptr<ProtectedStream> OpenSslCryptoServices::OpenProtected(const Text& path, StreamMode mode,
                                                                      const Text& password, int protectionLevel)
{
    // An empty path gives null before any stream function is called.
    if (path.empty())
        return nullptr;
    // Only a new stream is given the scrypt cost. Other modes go to OpenProtectedStream without
    // it, so changing the setting does not alter what is passed for existing files.
    if (mode == StreamMode::WriteNew)
        return crypto::CreateProtectedStream(osPath(path), BytesOf(password.bytes()), protectionLevel, scrypt_);
    return crypto::OpenProtectedStream(osPath(path), BytesOf(password.bytes()), protectionLevel);
}

Bytes OpenSslCryptoServices::EncryptData(Bytes data, const Text& phrase)
{
    // Moved on rather than copied, so the caller gives up its buffer and takes the returned one.
    return crypto::SivEncrypt(std::move(data), BytesOf(phrase.bytes()));
}

std::optional<Bytes> OpenSslCryptoServices::DecryptData(Bytes data, const Text& phrase)
{
    return crypto::SivDecrypt(std::move(data), BytesOf(phrase.bytes()));
}

Text OpenSslCryptoServices::DataDigest(const Bytes& data)
{
    return Text::fromBytesOf(crypto::LeafDigest(data));
}

std::unique_ptr<DataCipherPieces> OpenSslCryptoServices::DataCipherInPieces(const Text& phrase)
{
    return crypto::SivInPieces(BytesOf(phrase.bytes()));
}

std::unique_ptr<LayeredTagsPieces> OpenSslCryptoServices::LayeredTagsInPieces(const std::vector<Text>& phrases)
{
    // One view for each phrase in the caller's order, which decides the order of the layers.
    std::vector<crypto::ByteView> views;
    for (const Text& phrase : phrases)
        views.push_back(BytesOf(phrase.bytes()));
    return crypto::SivLayeredTags(views);
}

std::unique_ptr<DigestPieces> OpenSslCryptoServices::DataDigestInPieces(int lanes)
{
    return crypto::LeafDigestInPieces(lanes);
}

Text OpenSslCryptoServices::HashFolderPassword(const Text& password)
{
    // The configured count is used here for new entries.
    return Text::fromBytesOf(crypto::MakeFolderEntry(password.bytes(), folderHashIterations_));
}

bool OpenSslCryptoServices::IsHashedFolderEntry(const Text& entry)
{
    return crypto::HasFolderMarker(entry.bytes());
}

bool OpenSslCryptoServices::VerifyFolderPassword(const Text& entry, const Text& typed)
{
    // No count is passed: the check has just the entry and the typed password to go by, so the
    // configured value plays no part.
    return crypto::MatchesFolderEntry(entry.bytes(), typed.bytes());
}

} // namespace yc
