#include "format/protected_stream.h"

#include "platform/posix/atomic_file.h"
#include "platform/posix/file_reading.h"
#include "platform/posix/file_version.h"
#include "platform/process.h"
#include "platform/path.h"
#include "format/parallel.h"
#include "format/secret.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <functional>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace yc::crypto {
namespace {

constexpr std::array<std::uint8_t, 8> Signature = {0x89, 'Y', 'C', 'P', 'S', '\r', '\n', 0x1A};
constexpr std::uint8_t Version = 1;
constexpr std::size_t SaltSize = 16;
constexpr std::size_t HeaderBodySize = 8 + 1 + 4 + 1 + 4 + 4 + SaltSize;
constexpr std::size_t HeaderSize = HeaderBodySize + 32;
constexpr std::string_view KeyLabel = "yanchuan stream keys v1";

constexpr std::uint8_t KindInteger = 'I';
constexpr std::uint8_t KindText = 'T';
constexpr std::uint8_t KindBlock = 'B';
constexpr std::uint8_t KindEnd = 'E';
constexpr std::size_t ItemHeadSize = 1 + 8;
constexpr std::size_t IntegerRecordSize = 1 + 4;

void putLE(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t getLE(const std::uint8_t* in, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | in[i];
    return value;
}

std::uint64_t ChunkCount(std::uint64_t length)
{
    return length == 0 ? 1 : (length + ChunkSize - 1) / ChunkSize;
}

std::array<std::uint8_t, GcmNonceSize> NonceOf(std::uint32_t item, std::uint64_t chunk)
{
    std::vector<std::uint8_t> bytes;
    putLE(bytes, item, 4);
    putLE(bytes, chunk, 8);
    std::array<std::uint8_t, GcmNonceSize> nonce{};
    std::copy(bytes.begin(), bytes.end(), nonce.begin());
    return nonce;
}

// Binds a chunk to its item, its place, whether it ends the item, the item's
// length and (first chunk only) the integers written since the item before.
std::vector<std::uint8_t> AadOf(std::uint8_t kind, std::uint32_t item, std::uint64_t chunk, bool last,
                                std::uint64_t length, ByteView integers)
{
    std::vector<std::uint8_t> aad{kind};
    putLE(aad, item, 4);
    putLE(aad, chunk, 8);
    aad.push_back(last ? 1 : 0);
    putLE(aad, length, 8);
    if (chunk == 0)
        aad.insert(aad.end(), integers.begin(), integers.end());
    return aad;
}

// Chunks of an item lie back to back, each followed by its tag; threads each
// take a run of them.
constexpr std::uint64_t ChunkStride = ChunkSize + TagSize;
constexpr std::size_t ThreadedFrom = 4 * ChunkSize;

std::vector<std::size_t> ChunkShares(std::uint64_t length)
{
    const std::size_t chunks = static_cast<std::size_t>(ChunkCount(length));
    return SplitBounds(chunks, length >= ThreadedFrom ? WorkerCount() : 1, 1);
}

// Where an item's chunks lie and what their associated data binds.
struct ItemPlace {
    std::uint8_t kind = 0;
    std::uint32_t item = 0;
    std::uint64_t length = 0;
    std::uint64_t base = 0;  // file offset of the first chunk
    std::vector<std::uint8_t> integers;

    std::uint64_t Chunks() const { return ChunkCount(length); }
    std::size_t ChunkLength(std::uint64_t c) const
    {
        return static_cast<std::size_t>(std::min<std::uint64_t>(ChunkSize, length - c * ChunkSize));
    }
    std::uint64_t OffsetOf(std::uint64_t c) const { return base + c * ChunkStride; }
    std::vector<std::uint8_t> Aad(std::uint64_t c) const
    {
        return AadOf(kind, item, c, c + 1 == Chunks(), length, integers);
    }
};

// A run of whole chunks [first, first + count), split over the cores when it is
// large. `work` gets each chunk's number and where it starts in a buffer that
// holds the run back to back.
bool ForChunks(std::uint64_t first, std::uint64_t count,
               const std::function<bool(std::uint64_t chunk, std::size_t at)>& work)
{
    const std::vector<std::size_t> bounds =
        SplitBounds(static_cast<std::size_t>(count), count * ChunkSize >= ThreadedFrom ? WorkerCount() : 1, 1);
    std::vector<char> done(bounds.size() - 1, 1);
    RunShares(bounds.size() - 1, [&](std::size_t s) {
        for (std::size_t k = bounds[s]; k < bounds[s + 1] && done[s]; ++k)
            done[s] = work(first + k, k * ChunkSize);
    });
    return std::find(done.begin(), done.end(), 0) == done.end();
}

struct StreamKeys {
    Secret<64> material;
    const std::uint8_t* headerKey() const { return material.data(); }
    const std::uint8_t* itemKey() const { return material.data() + 32; }
};

bool DeriveStreamKeys(ByteView password, ByteView salt, const ScryptParams& params, StreamKeys& keys)
{
    // Runs on a thread of its own, where a table too large for the memory left
    // would end the process: it fails the stream instead.
    try {
        Secret<32> master;
        return Scrypt(password, salt, params, master.bytes) &&
               Hkdf(master.bytes, {}, BytesOf(KeyLabel), keys.material.bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::vector<std::uint8_t> HeaderBody(int level, const ScryptParams& params, ByteView salt)
{
    std::vector<std::uint8_t> body(Signature.begin(), Signature.end());
    body.push_back(Version);
    putLE(body, static_cast<std::uint32_t>(level), 4);
    body.push_back(static_cast<std::uint8_t>(params.logN));
    putLE(body, params.r, 4);
    putLE(body, params.p, 4);
    body.insert(body.end(), salt.begin(), salt.end());
    return body;
}

class StreamWriter : public ProtectedStream {
public:
    explicit StreamWriter(const std::string& path) : file_(path) {}
    ~StreamWriter() override
    {
        if (derivation_.joinable())
            derivation_.join();
    }

    // scrypt runs on a thread of its own beside the caller's work (the cipher
    // passes come between the first items and the payload); small items wait in
    // memory until the key is there.
    bool Start(ByteView password, int level, const ScryptParams& params)
    {
        if (!file_.IsOpen() || RAND_bytes(salt_.data(), SaltSize) != 1)
            return false;
        header_ = HeaderBody(level, params, salt_);
        password_.assign(password.begin(), password.end());
        derivation_ = std::thread([this, params] {
            derived_ = DeriveStreamKeys(password_, salt_, params, keys_);
            OPENSSL_cleanse(password_.data(), password_.size());
        });
        return true;
    }

    void WriteInt32(std::int32_t value) override
    {
        if (InsideBlock())
            return;
        Bytes record{KindInteger};
        for (int i = 0; i < 4; ++i)
            record.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        if (!keyed_ && waiting_.size() < MaxWaiting)
            waiting_.emplace_back(KindInteger, std::move(record));
        else
            WriteInteger(record);
    }
    void WriteText(const Text& text) override
    {
        if (InsideBlock())
            return;
        const std::string& bytes = text.bytes();
        if (!keyed_ && waiting_.size() < MaxWaiting && bytes.size() <= MaxWaitingText)
            waiting_.emplace_back(KindText, Bytes(bytes.begin(), bytes.end()));
        else
            WriteItem(KindText, BytesOf(bytes));
    }
    void WriteBlock(const Bytes& block) override
    {
        if (!InsideBlock())
            WriteItem(KindBlock, block);
    }

    void BeginBlock(std::uint64_t length) override
    {
        if (closed_ || piecewise_) {
            failed_ = true;
            return;
        }
        piecewise_ = BeginItem(KindBlock, length);
        written_ = 0;
        carry_.clear();
        if (length == 0)
            EndPiecewise();
    }

    bool WritePiece(std::span<std::uint8_t> piece) override
    {
        if (!piecewise_ || piece.size() > piecewise_->length - written_) {
            failed_ = true;
            return false;
        }
        const ItemPlace& place = *piecewise_;
        while (!piece.empty()) {
            const std::uint64_t chunk = written_ / ChunkSize;
            const std::size_t chunkLength = place.ChunkLength(chunk);
            if (carry_.empty() && piece.size() >= chunkLength) {
                // Whole chunks sealed in place in the caller's piece.
                std::uint64_t count = 1 + (piece.size() - chunkLength) / ChunkSize;
                count = std::min(count, place.Chunks() - chunk);
                const bool sealed = ForChunks(chunk, count, [&](std::uint64_t c, std::size_t at) {
                    return SealAndWrite(place, c, piece.data() + at);
                });
                if (!sealed)
                    failed_ = true;
                const std::size_t used = static_cast<std::size_t>(
                    std::min<std::uint64_t>(piece.size(), (count - 1) * ChunkSize + place.ChunkLength(chunk + count - 1)));
                written_ += used;
                piece = piece.subspan(used);
            } else {
                const std::size_t take = std::min(piece.size(), chunkLength - carry_.size());
                carry_.insert(carry_.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(take));
                piece = piece.subspan(take);
                written_ += take;
                if (carry_.size() == chunkLength) {
                    if (!SealAndWrite(place, chunk, carry_.data()))
                        failed_ = true;
                    carry_.clear();
                }
            }
        }
        if (written_ == place.length)
            EndPiecewise();
        return !failed_;
    }

    void SetAsideRoom(std::uint64_t length) override
    {
        // The items and the header around the block take far less than a chunk.
        if (!closed_)
            file_.PreallocateBeside(length + (length / ChunkSize + 1) * TagSize + ChunkSize);
    }

    void ReserveText(std::size_t size) override
    {
        if (closed_ || piecewise_ || reserved_) {
            failed_ = true;
            return;
        }
        reserved_ = BeginItem(KindText, size);
        EndItem();
    }

    void FillReservedText(const Text& text) override
    {
        if (!reserved_ || text.size() != reserved_->length) {
            failed_ = true;
            return;
        }
        if (!SealItem(*reserved_, BytesOf(text.bytes())))
            failed_ = true;
        reserved_.reset();
    }

    std::optional<std::uint64_t> BeginReadBlock() override { return std::nullopt; }
    bool ReadPiece(std::span<std::uint8_t>) override { return false; }
    bool RewindBlock() override { return false; }
    std::optional<Bytes> ReadWholeBlock() override { return std::nullopt; }
    void ReadAheadWhileKeying(std::uint64_t) override {}
    std::function<bool(const Text&)> ReplacementCheck() const override
    {
        return [](const Text&) { return true; };
    }
    bool AtEnd() override { return false; }

    std::int32_t ReadInt32() override { return 0; }
    Text ReadText(std::size_t) override { return {}; }
    Bytes ReadBlock() override { return {}; }
    bool ReadFailed() const override { return false; }
    bool PasswordAccepted() const override { return false; }

    bool CloseStreamIf(const std::function<bool()>& stillWanted) override
    {
        if (closed_)
            return committed_;
        // A block or reserved text left unfinished leaves the file incomplete.
        if (piecewise_ || reserved_)
            failed_ = true;
        // An unfinished block's item number is the end record's too: sealing it
        // would use a nonce twice, in a file that is thrown away anyway.
        if (!failed_)
            WriteItem(KindEnd, {});
        closed_ = true;
        // An item that could not be sealed leaves the file incomplete: never put in place.
        committed_ = !failed_ && file_.Commit(stillWanted);
        return committed_;
    }

private:
    static constexpr std::size_t MaxWaiting = 64;
    static constexpr std::size_t MaxWaitingText = 64 * 1024;

    // An item or integer while a block is written in pieces would take the
    // block's item number, and with it the nonces of its chunks: the stream fails.
    bool InsideBlock()
    {
        if (piecewise_)
            failed_ = true;
        return piecewise_.has_value();
    }

    // Waits for the key, writes the header and the items that waited for it.
    void AwaitKey()
    {
        if (keyed_)
            return;
        keyed_ = true;
        derivation_.join();
        if (!derived_)
            failed_ = true;
        Digest32 mac = HmacSha256(ByteView(keys_.headerKey(), 32), header_);
        header_.insert(header_.end(), mac.begin(), mac.end());
        file_.Write(header_);
        std::copy_n(keys_.itemKey(), itemKey_.size(), itemKey_.data());
        for (const auto& [kind, data] : waiting_) {
            if (kind == KindInteger)
                WriteInteger(data);
            else
                WriteItem(kind, data);
        }
        waiting_.clear();
    }

    void WriteInteger(ByteView record)
    {
        AwaitKey();
        integers_.insert(integers_.end(), record.begin(), record.end());
        file_.Write(record);
    }

    // The item's head written and its chunks' room set aside.
    ItemPlace BeginItem(std::uint8_t kind, std::uint64_t length)
    {
        AwaitKey();
        std::vector<std::uint8_t> head{kind};
        putLE(head, length, 8);
        file_.Write(head);
        ItemPlace place{kind, item_, length, 0, integers_};
        place.base = file_.Reserve(length + place.Chunks() * TagSize);
        return place;
    }

    void EndItem()
    {
        integers_.clear();
        ++item_;
    }

    void EndPiecewise()
    {
        if (piecewise_->length == 0) {
            std::array<std::uint8_t, TagSize> tag{};
            if (!SealAndWrite(*piecewise_, 0, tag.data()))
                failed_ = true;
        }
        piecewise_.reset();
        EndItem();
    }

    // Seals chunk `c` in place at `data` and writes it and its tag to their place.
    bool SealAndWrite(const ItemPlace& place, std::uint64_t c, std::uint8_t* data)
    {
        Aes256Gcm gcm(itemKey_.data());
        const std::size_t length = place.ChunkLength(c);
        std::array<std::uint8_t, TagSize> tag{};
        auto nonce = NonceOf(place.item, c);
        return gcm.Seal(nonce.data(), place.Aad(c), data, length, tag.data()) &&
               file_.WriteAt(place.OffsetOf(c), ByteView(data, length)) &&
               file_.WriteAt(place.OffsetOf(c) + length, tag);
    }

    void WriteItem(std::uint8_t kind, ByteView data)
    {
        if (closed_)
            return;
        const ItemPlace place = BeginItem(kind, data.size());
        if (!SealItem(place, data))
            failed_ = true;
        EndItem();
    }

    // Seals every chunk of `data` into its place, leaving `data` as it was.
    bool SealItem(const ItemPlace& place, ByteView data)
    {
        const std::vector<std::size_t> bounds = ChunkShares(data.size());
        std::vector<char> sealed(bounds.size() - 1, 1);
        RunShares(bounds.size() - 1, [&](std::size_t s) {
            Bytes chunk(std::min<std::size_t>(ChunkSize, data.size()) + TagSize);
            for (std::size_t c = bounds[s]; c < bounds[s + 1]; ++c) {
                const std::size_t length = place.ChunkLength(c);
                if (length > 0)  // an empty item may have no storage at all
                    std::memcpy(chunk.data(), data.data() + c * ChunkSize, length);
                if (!SealAndWrite(place, c, chunk.data()))
                    sealed[s] = 0;
            }
        });
        return std::find(sealed.begin(), sealed.end(), 0) == sealed.end();
    }

    AtomicFile file_;
    std::array<std::uint8_t, SaltSize> salt_{};
    std::vector<std::uint8_t> header_;
    Bytes password_;
    StreamKeys keys_;
    bool derived_ = false;
    std::thread derivation_;
    bool keyed_ = false;
    std::vector<std::pair<std::uint8_t, Bytes>> waiting_;
    Secret<32> itemKey_;
    std::vector<std::uint8_t> integers_;
    std::uint32_t item_ = 0;
    std::optional<ItemPlace> piecewise_;  // a block being written in pieces
    std::uint64_t written_ = 0;
    Bytes carry_;  // a chunk that pieces are still filling
    std::optional<ItemPlace> reserved_;
    std::atomic<bool> failed_ = false;
    bool closed_ = false;
    bool committed_ = false;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

class StreamReader : public ProtectedStream {
public:
    StreamReader(std::FILE* file, FileVersion opened, ByteView password, int level)
        : file_(file), opened_(std::move(opened)), size_(opened_.Size()), password_(password.begin(), password.end())
    {
        std::array<std::uint8_t, HeaderSize> header{};
        if (!ReadExactly(header.data(), HeaderSize) ||
            !std::equal(Signature.begin(), Signature.end(), header.begin()))
            return;  // not a stream of ours: integers read 0, items empty
        const std::uint8_t* at = header.data() + Signature.size();
        const std::uint8_t version = at[0];
        const std::uint64_t storedLevel = getLE(at + 1, 4);
        params_.logN = at[5];
        params_.r = static_cast<std::uint32_t>(getLE(at + 6, 4));
        params_.p = static_cast<std::uint32_t>(getLE(at + 10, 4));
        std::copy_n(at + 14, SaltSize, salt_.begin());
        std::copy_n(header.begin(), HeaderSize, header_.begin());
        const bool sound = version == Version && storedLevel == static_cast<std::uint32_t>(level) &&
                           WithinScryptLimits(params_);
        state_ = sound ? State::Unverified : State::Unauthentic;
        // On a thread of its own from the open on, so the caller's reading runs
        // beside it; the first item waits for it.
        if (sound)
            derivation_ = std::thread([this] {
                derived_ = DeriveStreamKeys(password_, salt_, params_, keys_);
                OPENSSL_cleanse(password_.data(), password_.size());
                keyDone_ = true;
            });
    }
    ~StreamReader() override
    {
        if (derivation_.joinable())
            derivation_.join();
    }

    std::int32_t ReadInt32() override
    {
        if (state_ == State::Plain || state_ == State::Broken)
            return 0;
        std::array<std::uint8_t, IntegerRecordSize> record{};
        if (!ReadExactly(record.data(), record.size()) || record[0] != KindInteger) {
            state_ = State::Broken;
            return 0;
        }
        integers_.insert(integers_.end(), record.begin(), record.end());
        const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(getLE(record.data() + 1, 4)));
        // Integers are bound by what follows them: the next item checks them when
        // it is read; integers after the last item read are checked here, against
        // the end record. Until an item has been read, they read as stored.
        if (state_ == State::Authentic && !FollowedBySoundRecord()) {
            Fail();
            return 0;
        }
        return value;
    }

    Text ReadText(std::size_t size) override
    {
        Bytes item = ReadItem(KindText, size);
        return Text::fromBytesOf(std::string(item.begin(), item.end()));
    }

    Bytes ReadBlock() override { return ReadItem(KindBlock, std::nullopt); }

    bool ReadFailed() const override { return readFailed_; }
    bool PasswordAccepted() const override { return passwordAccepted_; }

    std::optional<std::uint64_t> BeginReadBlock() override
    {
        block_ = BeginItem(KindBlock);
        nextChunk_ = 0;
        carry_.clear();
        carried_ = 0;
        blockEnded_ = false;
        if (!block_)
            return std::nullopt;
        return block_->length;
    }

    bool ReadPiece(std::span<std::uint8_t> out) override
    {
        if (!block_ || state_ == State::Broken)
            return false;
        const ItemPlace& place = *block_;
        while (!out.empty()) {
            if (carried_ < carry_.size()) {
                const std::size_t take = std::min(out.size(), carry_.size() - carried_);
                std::memcpy(out.data(), carry_.data() + carried_, take);
                carried_ += take;
                out = out.subspan(take);
                continue;
            }
            if (nextChunk_ >= place.Chunks())
                return FailPiece();  // more asked for than the block holds
            const std::size_t chunkLength = place.ChunkLength(nextChunk_);
            if (out.size() >= chunkLength) {
                std::uint64_t count = 1 + (out.size() - chunkLength) / ChunkSize;
                count = std::min(count, place.Chunks() - nextChunk_);
                const std::size_t used = static_cast<std::size_t>(
                    (count - 1) * ChunkSize + place.ChunkLength(nextChunk_ + count - 1));
                if (!OpenChunks(place, nextChunk_, count, out.data()))
                    return FailPiece();
                nextChunk_ += count;
                out = out.subspan(used);
            } else {
                carry_.resize(chunkLength);
                carried_ = 0;
                if (!OpenChunks(place, nextChunk_, 1, carry_.data()))
                    return FailPiece();
                ++nextChunk_;
            }
        }
        // The block's end: an empty block's one chunk still authenticates, and
        // what follows the block must be sound.
        if (place.length == 0 && nextChunk_ == 0) {
            if (!OpenChunks(place, 0, 1, nullptr))
                return FailPiece();
            nextChunk_ = 1;
        }
        if (nextChunk_ == place.Chunks() && carried_ == carry_.size() && !blockEnded_) {
            blockEnded_ = true;
            if (!SeekPast(place) || !FollowedBySoundRecord())
                return FailPiece();
        }
        return true;
    }

    std::optional<Bytes> ReadWholeBlock() override
    {
        if (!block_ || state_ == State::Broken || nextChunk_ != 0 || !carry_.empty())
            return std::nullopt;
        const ItemPlace& place = *block_;
        Bytes out;
        if (ahead_ && ahead_->item == place.item && ahead_->base == place.base && ahead_->data.size() == place.length) {
            out = std::move(ahead_->data);
            const std::vector<Tag16> tags = std::move(ahead_->tags);
            ahead_.reset();
            const bool opened = ForChunks(0, tags.size(), [&](std::uint64_t c, std::size_t at) {
                std::uint8_t none = 0;
                auto nonce = NonceOf(place.item, c);
                return Aes256Gcm(itemKey_.data())
                    .Open(nonce.data(), place.Aad(c), place.length > 0 ? out.data() + at : &none,
                          place.ChunkLength(c), tags[c].data());
            });
            if (!opened)
                return FailWhole();
            nextChunk_ = tags.size();
        } else {
            ahead_.reset();
            // The length is bounded by the file, not by memory: a block larger than
            // what can be held is a read that failed, never the end of the process.
            if (!ResizeWithinMemory(out, place.length)) {
                readFailed_ = true;
                return FailWhole();
            }
            AdviseHugePages(out.data(), out.size());
        }
        // Opens what was not read ahead, and checks what follows the block.
        if (!ReadPiece(std::span<std::uint8_t>(out).subspan(static_cast<std::size_t>(
                std::min<std::uint64_t>(place.length, nextChunk_ * ChunkSize)))))
            return std::nullopt;
        return out;
    }

    void ReadAheadWhileKeying(std::uint64_t limit) override
    {
        if (state_ != State::Unverified || !file_)
            return;
        const int fd = fileno(file_.get());
        std::uint64_t at = Position();
        std::uint32_t item = item_;
        // The heads are stored in the clear: walk them to the first block. Anything
        // odd ends the walk; the items are checked again when they are read. A
        // file of ours has a few heads before its block; a crafted one of millions
        // would cost a read each before any check.
        constexpr int MostHeads = 16;
        int heads = 0;
        for (std::array<std::uint8_t, ItemHeadSize> head{};
             heads++ < MostHeads && at < size_ && ReadAt(fd, head.data(), 1, static_cast<off_t>(at));) {
            if (head[0] == KindInteger) {
                at += IntegerRecordSize;
                continue;
            }
            if ((head[0] != KindText && head[0] != KindBlock) ||
                !ReadAt(fd, head.data(), head.size(), static_cast<off_t>(at)))
                return;
            ItemPlace place{head[0], item++, getLE(head.data() + 1, 8), at + ItemHeadSize, {}};
            const std::uint64_t remaining = size_ - std::min(size_, place.base);
            if (place.length > remaining || place.length + place.Chunks() * TagSize > remaining)
                return;
            if (place.kind == KindBlock) {
                if (place.length <= limit)
                    ReadAhead(fd, place);
                return;
            }
            at = place.base + place.length + place.Chunks() * TagSize;
        }
    }

    bool AtEnd() override
    {
        return state_ == State::Authentic && FollowedBySoundRecord(Following::EndOnly);
    }

    bool RewindBlock() override
    {
        if (!block_ || state_ == State::Broken)
            return false;
        nextChunk_ = 0;
        carry_.clear();
        carried_ = 0;
        blockEnded_ = false;
        return true;
    }

    void WriteInt32(std::int32_t) override {}
    void WriteText(const Text&) override {}
    void WriteBlock(const Bytes&) override {}
    void BeginBlock(std::uint64_t) override {}
    void SetAsideRoom(std::uint64_t) override {}
    bool WritePiece(std::span<std::uint8_t>) override { return false; }
    void ReserveText(std::size_t) override {}
    void FillReservedText(const Text&) override {}

    bool CloseStreamIf(const std::function<bool()>&) override
    {
        file_.reset();
        return true;
    }

    std::function<bool(const Text&)> ReplacementCheck() const override
    {
        return [opened = opened_](const Text& output) { return opened.SafeToReplace(osPath(output)); };
    }

private:
    enum class State { Plain, Unverified, Authentic, Unauthentic, Broken };

    bool ReadExactly(std::uint8_t* out, std::size_t size)
    {
        return file_ && std::fread(out, 1, size, file_.get()) == size;
    }

    std::uint64_t Position() { return file_ ? static_cast<std::uint64_t>(ftello(file_.get())) : size_; }

    // The first item waits for the key derivation, which the open started.
    void Authenticate()
    {
        derivation_.join();
        bool ok = derived_;
        // A key that could not be made says nothing of the password.
        if (!ok)
            readFailed_ = true;
        if (ok) {
            Digest32 mac = HmacSha256(ByteView(keys_.headerKey(), 32), ByteView(header_.data(), HeaderBodySize));
            ok = CRYPTO_memcmp(mac.data(), header_.data() + HeaderBodySize, mac.size()) == 0;
        }
        if (ok)
            std::copy_n(keys_.itemKey(), itemKey_.size(), itemKey_.data());
        OPENSSL_cleanse(keys_.material.data(), keys_.material.bytes.size());
        state_ = ok ? State::Authentic : State::Unauthentic;
        passwordAccepted_ = ok;
    }

    // The stored chunks of `place` back to back, their tags aside, one read for
    // each chunk and its tag; one thread, as the key derivation holds a core. It
    // stops when the key is there: the rest is read on every core as it is opened.
    void ReadAhead(int fd, const ItemPlace& place)
    {
        Ahead ahead{place.item, place.base, {}, {}};
        if (!ResizeWithinMemory(ahead.data, place.length))
            return;  // read later, as without reading ahead
        try {
            ahead.tags.reserve(static_cast<std::size_t>(place.Chunks()));
        } catch (const std::bad_alloc&) {
            return;
        }
        AdviseHugePages(ahead.data.data(), ahead.data.size());
        for (std::uint64_t c = 0; c < place.Chunks() && !keyDone_; ++c) {
            const std::size_t length = place.ChunkLength(c);
            Tag16& tag = ahead.tags.emplace_back();
            iovec parts[2] = {{ahead.data.data() + c * ChunkSize, length}, {tag.data(), TagSize}};
            if (!ReadVectorAt(fd, parts, static_cast<off_t>(place.OffsetOf(c)), length + TagSize)) {
                ahead.tags.pop_back();
                break;
            }
        }
        ahead_ = std::move(ahead);
    }

    static bool ReadVectorAt(int fd, iovec (&parts)[2], off_t offset, std::size_t size)
    {
        return ::preadv(fd, parts, 2, offset) == static_cast<ssize_t>(size) || [&] {
            // A short read: the slow way, part by part.
            return ReadAt(fd, static_cast<std::uint8_t*>(parts[0].iov_base), parts[0].iov_len, offset) &&
                   ReadAt(fd, static_cast<std::uint8_t*>(parts[1].iov_base), parts[1].iov_len,
                          offset + static_cast<off_t>(parts[0].iov_len));
        }();
    }

    std::optional<Bytes> FailWhole()
    {
        Fail();
        return std::nullopt;
    }

    Bytes Fail()
    {
        state_ = State::Broken;
        return {};
    }

    bool FailPiece()
    {
        Fail();
        return false;
    }

    // Reads the next item's head and checks its length against the file. Nothing
    // when the item cannot be read; an item under a header that did not
    // authenticate is passed over unread, so later integers still read as stored.
    std::optional<ItemPlace> BeginItem(std::uint8_t kind)
    {
        if (state_ == State::Unverified)
            Authenticate();
        if (state_ == State::Plain || state_ == State::Broken)
            return std::nullopt;
        std::array<std::uint8_t, ItemHeadSize> head{};
        if (!ReadExactly(head.data(), head.size()) || head[0] != kind) {
            Fail();
            return std::nullopt;
        }
        ItemPlace place{kind, item_, getLE(head.data() + 1, 8), Position(), integers_};
        const std::uint64_t remaining = size_ - std::min(size_, place.base);
        if (place.length > remaining || place.length + place.Chunks() * TagSize > remaining) {
            Fail();
            return std::nullopt;
        }
        if (state_ == State::Unauthentic) {
            if (!SeekPast(place))
                Fail();
            EndItem();
            return std::nullopt;
        }
        EndItem();
        return place;
    }

    bool SeekPast(const ItemPlace& place)
    {
        return fseeko(file_.get(), static_cast<off_t>(place.OffsetOf(place.Chunks() - 1) +
                                                      place.ChunkLength(place.Chunks() - 1) + TagSize),
                      SEEK_SET) == 0;
    }

    Bytes ReadItem(std::uint8_t kind, std::optional<std::size_t> expected)
    {
        std::optional<ItemPlace> place = BeginItem(kind);
        if (!place)
            return {};
        if (expected && place->length != *expected)
            return Fail();
        // The length is bounded by the file, not by memory: an item larger than
        // what can be held is a read that failed, never the end of the process.
        Bytes out;
        if (!ResizeWithinMemory(out, place->length)) {
            readFailed_ = true;
            return Fail();
        }
        AdviseHugePages(out.data(), out.size());
        if (!OpenChunks(*place, 0, place->Chunks(), out.data()) || !SeekPast(*place) || !FollowedBySoundRecord())
            return Fail();
        return out;
    }

    // Reads and opens chunks [first, first + count) of `place` into `out`, which
    // holds them back to back.
    bool OpenChunks(const ItemPlace& place, std::uint64_t first, std::uint64_t count, std::uint8_t* out)
    {
        const int fd = fileno(file_.get());
        return ForChunks(first, count, [&](std::uint64_t c, std::size_t at) {
            const std::size_t length = place.ChunkLength(c);
            const off_t offset = static_cast<off_t>(place.OffsetOf(c));
            std::array<std::uint8_t, TagSize> tag{};
            std::uint8_t none = 0;
            std::uint8_t* data = length > 0 ? out + at : &none;
            auto nonce = NonceOf(place.item, c);
            if (!ReadAt(fd, data, length, offset) ||
                !ReadAt(fd, tag.data(), TagSize, offset + static_cast<off_t>(length))) {
                readFailed_ = true;
                return false;
            }
            return Aes256Gcm(itemKey_.data()).Open(nonce.data(), place.Aad(c), data, length, tag.data());
        });
    }

    static bool ReadAt(int fd, std::uint8_t* out, std::size_t size, off_t offset)
    {
        return ReadExactlyAt(fd, std::span<std::uint8_t>(out, size), static_cast<std::uint64_t>(offset));
    }

    void EndItem()
    {
        integers_.clear();
        ++item_;
    }

    enum class Following { AnyRecord, EndOnly };

    // An item or a last integer counts only when what follows it is another
    // record (unless only the end will do), or the end record closing the file
    // exactly and binding the integers since the last item: a cut-off, extended
    // or altered end fails here. The last item read is known only to the caller,
    // who asks AtEnd.
    bool FollowedBySoundRecord(Following following = Following::AnyRecord)
    {
        const std::uint64_t start = Position();
        std::array<std::uint8_t, ItemHeadSize + TagSize> end{};
        if (!ReadExactly(end.data(), 1))
            return false;
        bool sound = following == Following::AnyRecord &&
                     (end[0] == KindInteger || end[0] == KindText || end[0] == KindBlock);
        if (end[0] == KindEnd && ReadExactly(end.data() + 1, end.size() - 1) && getLE(end.data() + 1, 8) == 0 &&
            Position() == size_) {
            auto nonce = NonceOf(item_, 0);
            auto aad = AadOf(KindEnd, item_, 0, true, 0, integers_);
            std::uint8_t none = 0;
            sound = Aes256Gcm(itemKey_.data()).Open(nonce.data(), aad, &none, 0, end.data() + ItemHeadSize);
        }
        return fseeko(file_.get(), static_cast<off_t>(start), SEEK_SET) == 0 && sound;
    }

    // The first stored chunks of a block, read while the key was derived.
    struct Ahead {
        std::uint32_t item = 0;
        std::uint64_t base = 0;
        Bytes data;
        std::vector<Tag16> tags;
    };

    std::unique_ptr<std::FILE, FileCloser> file_;
    FileVersion opened_;
    std::uint64_t size_;
    Bytes password_;
    StreamKeys keys_;
    bool derived_ = false;
    std::thread derivation_;
    std::atomic<bool> keyDone_ = false;
    std::optional<Ahead> ahead_;
    State state_ = State::Plain;
    ScryptParams params_;
    std::array<std::uint8_t, SaltSize> salt_{};
    std::array<std::uint8_t, HeaderSize> header_{};
    Secret<32> itemKey_;
    std::vector<std::uint8_t> integers_;
    std::uint32_t item_ = 0;
    std::atomic<bool> readFailed_ = false;
    bool passwordAccepted_ = false;
    std::optional<ItemPlace> block_;  // the block being read in pieces
    std::uint64_t nextChunk_ = 0;
    Bytes carry_;  // an opened chunk only partly handed out
    std::size_t carried_ = 0;
    bool blockEnded_ = false;
};

} // namespace

std::unique_ptr<ProtectedStream> CreateProtectedStream(const std::string& path, ByteView password, int level,
                                                       const ScryptParams& params)
{
    struct stat info{};
    if (!WithinScryptLimits(params) || (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
        return nullptr;
    auto writer = std::make_unique<StreamWriter>(path);
    if (!writer->Start(password, level, params))
        return nullptr;
    return writer;
}

std::unique_ptr<ProtectedStream> OpenProtectedStream(const std::string& path, ByteView password, int level)
{
    // Not blocking at open: a named pipe would wait for a writer forever. Only a
    // regular file is read, and for it the flag changes nothing.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    std::optional<FileVersion> opened = FileVersion::OfOpenFile(fd, path);
    std::FILE* file = nullptr;
    if (!opened || !opened->IsRegularFile() || !(file = ::fdopen(fd, "rb"))) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<StreamReader>(file, std::move(*opened), password, level);
}

} // namespace yc::crypto
