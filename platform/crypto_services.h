#pragma once
#include "platform/bytes.h"
#include "platform/text.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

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

    // A block too large to hold, written in pieces: its length first, then its
    // bytes in order, in pieces of any size. The pieces are scratch: the stream
    // may overwrite them. The item is complete once `length` bytes have come.
    // False once the stream has failed (a full disk, say): the rest need not come.
    virtual void BeginBlock(std::uint64_t length) = 0;
    virtual bool WritePiece(std::span<std::uint8_t> piece) = 0;
    // Written streams: a block of about `length` bytes is to come. Its room is
    // set aside meanwhile, beside the caller's work, so that writing the block
    // only copies. Read streams: nothing.
    virtual void SetAsideRoom(std::uint64_t length) = 0;
    // A text known only later: its place now (`size` bytes), its bytes by
    // FillReservedText before the stream closes. One reservation at a time.
    virtual void ReserveText(std::size_t size) = 0;
    virtual void FillReservedText(const Text& text) = 0;

    // Reading a block in pieces: its length, or nothing when it cannot be read
    // (then the stream reads as after a failed item).
    virtual std::optional<std::uint64_t> BeginReadBlock() = 0;
    // The next bytes of the begun block. False when a chunk does not authenticate
    // or cannot be read; after the block's last byte, also when what follows the
    // block is not sound. `out` then holds nothing usable.
    virtual bool ReadPiece(std::span<std::uint8_t> out) = 0;
    // Back to the first byte of the block begun last, to read it again.
    virtual bool RewindBlock() = 0;
    // The begun block whole, in place of ReadPiece calls; nothing when ReadPiece
    // would have failed.
    virtual std::optional<Bytes> ReadWholeBlock() = 0;
    // Read streams, before the first item: the key is derived from the open on;
    // meanwhile the stored bytes of the first block, when it is at most `limit`
    // bytes, are read into memory for ReadWholeBlock. Changes no outcome.
    virtual void ReadAheadWhileKeying(std::uint64_t limit) = 0;

    // Read streams, after the last item the reader expects: whether the end record
    // follows, closing the file exactly and authenticating the items and integers
    // before it. Records where the end should be, or bytes after it, give false.
    virtual bool AtEnd() = 0;

    // Written streams: true only when the complete file is in place. Read streams: true.
    bool CloseStream() { return CloseStreamIf({}); }
    // CloseStream, a written file put in place only if `stillWanted` (when given)
    // holds once it is complete and synced, the last moment before it replaces
    // its target.
    virtual bool CloseStreamIf(const std::function<bool()>& stillWanted) = 0;
    // Read streams: whether an item could not be read at all (an I/O error, or
    // more than memory can hold), as opposed to one that did not authenticate.
    virtual bool ReadFailed() const = 0;
    // Read streams, once an item has been read: whether the password opened the
    // stream's header. An item that fails after that is damaged, not locked.
    virtual bool PasswordAccepted() const = 0;
    // Whether an output at a path may take its place, asked in the last moment
    // and still answered once the stream is closed. Read streams: not where it
    // would replace what the name the stream was opened by holds, once that is
    // no longer the file read, unwritten: a version saved meanwhile would be
    // lost. Written streams: always.
    virtual std::function<bool(const Text& output)> ReplacementCheck() const = 0;
};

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
