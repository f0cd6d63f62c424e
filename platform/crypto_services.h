#pragma once
#include "platform/bytes.h"
#include "platform/text.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace yc {

enum class StreamMode { WriteNew, Read };

// A password-protected file of typed items, read back in the order written.
// A read past the end, or of an item that does not authenticate, gives 0 or an
// empty item.
class ProtectedStream {
public:
    virtual ~ProtectedStream() = default;
    virtual void WriteInt32(std::int32_t value) = 0;
    virtual std::int32_t ReadInt32() = 0;
    // The Text's bytes alone: no terminator, no length.
    virtual void WriteText(const Text& text) = 0;
    // The next `size` bytes.
    virtual Text ReadText(std::size_t size) = 0;
    // One item that one ReadBlock gives back whole.
    virtual void WriteBlock(const Bytes& block) = 0;
    virtual Bytes ReadBlock() = 0;
    // Written streams: true only when the complete file is in place. Read streams: true.
    virtual bool CloseStream() = 0;
    // Read streams: whether an item could not be read at all (an I/O error, or
    // more than memory can hold), as opposed to one that did not authenticate.
    virtual bool ReadFailed() const = 0;
};

// The data-protection services: the protected stream, the data cipher, the digest
// and the folder password hash.
class CryptoServices {
public:
    virtual ~CryptoServices() = default;

    // Null when the file cannot be made (WriteNew) or opened (Read).
    virtual std::unique_ptr<ProtectedStream> OpenProtected(const Text& path, StreamMode mode, const Text& password,
                                                           int protectionLevel) = 0;

    // Deterministic: same data and phrase, same result. Works in place on `data`.
    virtual Bytes EncryptData(Bytes data, const Text& phrase) = 0;
    // The input of EncryptData back; nothing when the data does not authenticate.
    virtual std::optional<Bytes> DecryptData(Bytes data, const Text& phrase) = 0;
    // Exactly 32 ASCII characters; equal input, equal digest.
    virtual Text DataDigest(const Bytes& data) = 0;

    // A folder password entry "$pbkdf2-sha256$..." for `password`, with a fresh salt.
    virtual Text HashFolderPassword(const Text& password) = 0;
    // Whether `entry` is in the hashed form at all.
    virtual bool IsHashedFolderEntry(const Text& entry) = 0;
    // Whether `typed` matches a hashed entry; false for a damaged or absurd entry.
    virtual bool VerifyFolderPassword(const Text& entry, const Text& typed) = 0;
};

} // namespace yc
