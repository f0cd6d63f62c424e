/*
 * Adapts the format's free functions to the CryptoServices interface: it turns Text into byte
 * views, adds the shared engine and wraps text results back into Text. The calls keep no state
 * between them; the objects for piecewise work carry their own.
 */
#include "format/format_crypto_services.h"

#include "format/data_cipher.h"
#include "format/data_digest.h"
#include "format/folder_hash.h"

namespace yc {
// The engine keeps references, so the primitives and the pool must outlive this object and the
// piecewise digests it hands out.
FormatCryptoServices::FormatCryptoServices(CryptoPrimitives& primitives, WorkerPool& pool, ScryptParams scrypt,
                                           std::uint32_t folderHashIterations)
    : engine_{primitives, pool}, scrypt_(scrypt), folderHashIterations_(folderHashIterations)
{
}

Bytes FormatCryptoServices::EncryptData(Bytes data, const Text& phrase)
{
    // The buffer is moved through, so large data is worked on in place rather than copied.
    return format::SivEncrypt(engine_, std::move(data), BytesOf(phrase.bytes()));
}

std::optional<Bytes> FormatCryptoServices::DecryptData(Bytes data, const Text& phrase)
{
    return format::SivDecrypt(engine_, std::move(data), BytesOf(phrase.bytes()));
}

Text FormatCryptoServices::DataDigest(const Bytes& data)
{
    return Text::fromBytesOf(format::LeafDigest(engine_, data));
}

std::unique_ptr<DataCipherPieces> FormatCryptoServices::DataCipherInPieces(const Text& phrase)
{
    return format::SivInPieces(engine_, BytesOf(phrase.bytes()));
}

std::unique_ptr<LayeredTagsPieces> FormatCryptoServices::LayeredTagsInPieces(const std::vector<Text>& phrases)
{
    // Kept in the caller's order, because the first phrase stands for the innermost layer.
    std::vector<ByteView> views;
    for (const Text& phrase : phrases)
        views.push_back(BytesOf(phrase.bytes()));
    return format::SivLayeredTags(engine_, views);
}

std::unique_ptr<DigestPieces> FormatCryptoServices::DataDigestInPieces(int lanes)
{
    return format::LeafDigestInPieces(engine_, lanes);
}

Text FormatCryptoServices::HashFolderPassword(const Text& password)
{
    return Text::fromBytesOf(format::MakeFolderEntry(engine_.primitives, password.bytes(), folderHashIterations_));
}

bool FormatCryptoServices::IsHashedFolderEntry(const Text& entry)
{
    // Looks at the marker alone: a damaged entry still counts as hashed here, and then matches no
    // password in VerifyFolderPassword.
    return format::HasFolderMarker(entry.bytes());
}

bool FormatCryptoServices::VerifyFolderPassword(const Text& entry, const Text& typed)
{
    return format::MatchesFolderEntry(engine_.primitives, entry.bytes(), typed.bytes());
}

} // namespace yc
