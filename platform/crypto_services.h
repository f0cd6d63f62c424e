#pragma once
#include "platform/bytes.h"
#include "platform/crypto_params.h"
#include "platform/crypto_primitives.h"
#include "platform/text.h"
#include "platform/worker_pool.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace yc {

using Tag16 = std::array<std::uint8_t, 16>;

// One pass phrase's data cipher over data too large to hold at once: the same
// results as EncryptData and DecryptData, computed piece by piece. The output of
// EncryptData is the tag, then the key stream XORed over the data.
class DataCipherPieces {
public:
    virtual ~DataCipherPieces() = default;
    // The next bytes of the plain data, in order, for the tag.
    virtual void AddToTag(std::span<const std::uint8_t> piece) = 0;
    // The tag over everything added; adding ends here.
    virtual Tag16 Tag() = 0;
    // XORs, in place, the key stream that `tag` selects, from byte `offset` of the
    // body on: the same call encrypts and decrypts. False on a cipher failure.
    virtual bool ApplyKeyStream(const Tag16& tag, std::uint64_t offset, std::span<std::uint8_t> data) = 0;
};

// The tags of DataCipherPieces layered over one another (each layer encrypts the
// output of the layer before, its tag first), learned from one reading of the
// innermost data instead of one reading for each layer.
class LayeredTagsPieces {
public:
    virtual ~LayeredTagsPieces() = default;
    // The next bytes of the innermost data, in order.
    virtual void Add(std::span<const std::uint8_t> piece) = 0;
    // The layers' tags, innermost first; adding ends here. Empty on a cipher failure.
    virtual std::vector<Tag16> Tags() = 0;
};

// DataDigest over data given in pieces, in order. The work may be shared out
// between lanes: every lane is given all of the data, in order, and hashes only
// its own turns of it, so lanes can run on different threads at once.
class DigestPieces {
public:
    virtual ~DigestPieces() = default;
    virtual void Add(int lane, std::span<const std::uint8_t> piece) = 0;
    // The digest of everything added; adding ends here. Every lane must have
    // been given the same data.
    virtual Text Finish() = 0;
};

// The data-protection services: the data cipher, the digest, the folder
// password hash, and what the protected stream is built on.
class CryptoServices {
public:
    virtual ~CryptoServices() = default;

    // What the protected stream's constructions run on, and the cost of a new
    // stream's key.
    virtual CryptoPrimitives& Primitives() = 0;
    virtual WorkerPool& Pool() = 0;
    virtual ScryptParams StreamCost() const = 0;

    // Deterministic: same data and phrase, same result. Works in place on `data`.
    virtual Bytes EncryptData(Bytes data, const Text& phrase) = 0;
    // The input of EncryptData back; nothing when the data does not authenticate.
    virtual std::optional<Bytes> DecryptData(Bytes data, const Text& phrase) = 0;
    // Exactly 32 ASCII characters; equal input, equal digest.
    virtual Text DataDigest(const Bytes& data) = 0;
    // The two above in pieces; null when the phrase's keys cannot be made.
    virtual std::unique_ptr<DataCipherPieces> DataCipherInPieces(const Text& phrase) = 0;
    virtual std::unique_ptr<DigestPieces> DataDigestInPieces(int lanes) = 0;
    // Layers of DataCipherInPieces, one for each phrase, innermost first. Null
    // where this machine cannot offer it: each layer then reads for its own tag.
    virtual std::unique_ptr<LayeredTagsPieces> LayeredTagsInPieces(const std::vector<Text>& /*phrases*/)
    {
        return nullptr;
    }

    // A folder password entry "$pbkdf2-sha256$..." for `password`, with a fresh salt.
    virtual Text HashFolderPassword(const Text& password) = 0;
    // Whether `entry` is in the hashed form at all.
    virtual bool IsHashedFolderEntry(const Text& entry) = 0;
    // Whether `typed` matches a hashed entry; false for a damaged or absurd entry.
    virtual bool VerifyFolderPassword(const Text& entry, const Text& typed) = 0;
};

} // namespace yc
