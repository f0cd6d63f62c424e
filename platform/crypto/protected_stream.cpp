/*
 * Writes and reads a password-protected file of integers, texts and blocks. After a header
 * authenticated by an HMAC, integers are stored in the clear, while texts and blocks are sealed
 * chunk by chunk with AES-256-GCM. Writer and reader each keep a running item number and the
 * integers seen since the last item; both enter the chunk authentication, so reads must follow the
 * order of the writes. CloseStream on the writer adds an end record and puts the file in place.
 * The reader derives its key at the first item and answers damage with zeros and empty items.
 */
#include "platform/crypto/protected_stream.h"

#include "platform/atomic_file.h"
#include "platform/huge_pages.h"
#include "platform/crypto/parallel.h"
#include "platform/crypto/secret.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace yc::crypto {
namespace {

constexpr std::array<std::uint8_t, 8> Signature = {0x89, 'Y', 'C', 'P', 'S', '\r', '\n', 0x1A};
constexpr std::uint8_t Version = 1;
constexpr std::size_t SaltSize = 16;
constexpr std::size_t HeaderBodySize = 8 + 1 + 4 + 1 + 4 + 4 + SaltSize;
// The body is 38 bytes (8 + 1 + 4 + 1 + 4 + 4 + 16) and the HMAC-SHA256 over it adds 32, so the
// first record starts at offset 70.
constexpr std::size_t HeaderSize = HeaderBodySize + 32;
constexpr std::string_view KeyLabel = "yanchuan stream keys v1";

constexpr std::uint8_t KindInteger = 'I';
constexpr std::uint8_t KindText = 'T';
constexpr std::uint8_t KindBlock = 'B';
constexpr std::uint8_t KindEnd = 'E';
constexpr std::size_t ItemHeadSize = 1 + 8;
constexpr std::size_t IntegerRecordSize = 1 + 4;

// Lowest byte first: 0x0102 in 4 bytes becomes 02 01 00 00. getLE undoes this by starting from the
// last byte.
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
    // An empty item still has one chunk, so it carries a tag and its absence or alteration can be
    // noticed. ChunkSize bytes make one chunk, ChunkSize + 1 make two.
    return length == 0 ? 1 : (length + ChunkSize - 1) / ChunkSize;
}

// GCM must not see the same nonce twice under one key. The pair of item number and chunk number is
// unique within a file, and the random salt gives each file its own key.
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
    // Integers lie unencrypted in the file; the first chunk's tag of the item after them is what
    // ties them to it. Later chunks need no second copy.
    if (chunk == 0)
        aad.insert(aad.end(), integers.begin(), integers.end());
    return aad;
}

// Chunks of an item lie back to back, each followed by its tag; threads each
// take a run of them.
constexpr std::uint64_t ChunkStride = ChunkSize + TagSize;
constexpr std::size_t ThreadedFrom = 4 * ChunkSize;

// Splits by whole chunks, so a chunk is sealed or opened by one thread alone. Length 0 still
// counts as one chunk to be shared out.
std::vector<std::size_t> ChunkShares(std::uint64_t length)
{
    const std::size_t chunks = static_cast<std::size_t>(ChunkCount(length));
    return SplitBounds(chunks, length >= ThreadedFrom ? WorkerCount() : 1, 1);
}

struct StreamKeys {
    Secret<64> material;
    const std::uint8_t* headerKey() const { return material.data(); }
    const std::uint8_t* itemKey() const { return material.data() + 32; }
};

// scrypt makes the password costly to guess, and HKDF then stretches its 32-byte result into 64
// bytes: the first half keys the header's HMAC, the second half the items. If either step fails,
// the result is false and the keys must not be used.
bool DeriveStreamKeys(ByteView password, ByteView salt, const ScryptParams& params, StreamKeys& keys)
{
    Secret<32> master;
    ByteView info(reinterpret_cast<const std::uint8_t*>(KeyLabel.data()), KeyLabel.size());
    return Scrypt(password, salt, params, master.bytes) && Hkdf(master.bytes, {}, info, keys.material.bytes);
}

// The field order is the file format: the StreamReader constructor picks the same fields out by
// fixed offsets, so both must change together, along with HeaderBodySize.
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

// Until AwaitKey has joined the derivation thread, that thread owns password_, keys_ and derived_,
// and salt_ must stay unchanged. Items go to the file in call order, whether they waited in memory
// or not.
class StreamWriter : public ProtectedStream {
public:
    explicit StreamWriter(const std::string& path) : file_(path) {}
    ~StreamWriter() override
    {
        // The thread works on this object's members, and destroying a std::thread that is still
        // joinable ends the process, so a writer dropped early waits here.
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
        // The thread may outlive the caller's view of the password, so it works from a copy, which
        // it wipes when done. For the same reason params is captured by value.
        password_.assign(password.begin(), password.end());
        derivation_ = std::thread([this, params] {
            derived_ = DeriveStreamKeys(password_, salt_, params, keys_);
            OPENSSL_cleanse(password_.data(), password_.size());
        });
        return true;
    }

    void WriteInt32(std::int32_t value) override
    {
        Bytes record{KindInteger};
        for (int i = 0; i < 4; ++i)
            record.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        // Once the queue is full, WriteInteger waits for the key and flushes the queue before this
        // record, so the order holds. From then on keyed_ is true and nothing queues again.
        if (!keyed_ && waiting_.size() < MaxWaiting)
            waiting_.emplace_back(KindInteger, std::move(record));
        else
            WriteInteger(record);
    }
    void WriteText(const Text& text) override
    {
        const std::string& bytes = text.bytes();
        // The two limits bound what is held in memory: at most 64 records, with texts of up to 64
        // KiB each, come to 4 MiB of content. A longer text waits for the key at once.
        if (!keyed_ && waiting_.size() < MaxWaiting && bytes.size() <= MaxWaitingText)
            waiting_.emplace_back(KindText, Bytes(bytes.begin(), bytes.end()));
        else
            WriteItem(KindText, ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
    // Blocks skip the queue, so the first one waits for the key derivation if it is still running.
    void WriteBlock(const Bytes& block) override { WriteItem(KindBlock, block); }

    std::int32_t ReadInt32() override { return 0; }
    Text ReadText(std::size_t) override { return {}; }
    Bytes ReadBlock() override { return {}; }
    bool ReadFailed() const override { return false; }

    bool CloseStream() override
    {
        // A repeated call returns the first outcome without writing a second end record.
        if (closed_)
            return committed_;
        // Must come before closed_ is set, since WriteItem does nothing on a closed stream. It
        // also forces the header out when no item was ever written.
        WriteItem(KindEnd, {});
        closed_ = true;
        // An item that could not be sealed leaves the file incomplete: never put in place.
        committed_ = !failed_ && file_.Commit();
        return committed_;
    }

private:
    static constexpr std::size_t MaxWaiting = 64;
    static constexpr std::size_t MaxWaitingText = 64 * 1024;

    // Waits for the key, writes the header and the items that waited for it.
    void AwaitKey()
    {
        if (keyed_)
            return;
        // Set before the flush below: WriteInteger and WriteItem call back into AwaitKey, which
        // would otherwise join the thread a second time.
        keyed_ = true;
        derivation_.join();
        // Writing carries on with the failure noted, and CloseStream then refuses to commit the
        // file.
        if (!derived_)
            failed_ = true;
        // Lets the reader recognise a wrong password or a changed header before it opens an item.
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
        // Kept until the next item is sealed, whose first chunk authenticates these exact record
        // bytes, kind byte included.
        integers_.insert(integers_.end(), record.begin(), record.end());
        file_.Write(record);
    }

    // Writes the kind and length, reserves the whole span for chunks and tags, then lets threads
    // seal their chunks and write each at its own offset. An item of ChunkSize + 10 bytes reserves
    // ChunkSize + 10 plus two tags, and its second chunk starts ChunkStride after base.
    void WriteItem(std::uint8_t kind, ByteView data)
    {
        if (closed_)
            return;
        AwaitKey();
        std::vector<std::uint8_t> head{kind};
        putLE(head, data.size(), 8);
        file_.Write(head);
        const std::uint64_t chunks = ChunkCount(data.size());
        const std::uint64_t base = file_.Reserve(data.size() + chunks * TagSize);
        const std::vector<std::size_t> bounds = ChunkShares(data.size());
        // One char per share, not std::vector<bool>, whose packed bits could not be written by
        // several threads at once.
        std::vector<char> sealed(bounds.size() - 1, 1);
        RunShares(bounds.size() - 1, [&](std::size_t s) {
            Aes256Gcm gcm(itemKey_.data());
            Bytes chunk(std::min<std::size_t>(ChunkSize, data.size()) + TagSize);
            for (std::size_t c = bounds[s]; c < bounds[s + 1]; ++c) {
                const std::size_t at = c * ChunkSize;
                const std::size_t length = std::min(ChunkSize, data.size() - at);
                if (length > 0)  // an empty item may have no storage at all
                    std::memcpy(chunk.data(), data.data() + at, length);
                // The threads read item_ and integers_ here, so both may change only after
                // RunShares has returned.
                auto nonce = NonceOf(item_, c);
                auto aad = AadOf(kind, item_, c, c + 1 == chunks, data.size(), integers_);
                if (!gcm.Seal(nonce.data(), aad, chunk.data(), length, chunk.data() + length) ||
                    !file_.WriteAt(base + c * ChunkStride, ByteView(chunk.data(), length + TagSize)))
                    sealed[s] = 0;
            }
        });
        if (std::find(sealed.begin(), sealed.end(), 0) != sealed.end())
            failed_ = true;
        // These integers are now bound to the item just written, and the next item needs a fresh
        // number so that its nonces do not repeat.
        integers_.clear();
        ++item_;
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
    bool failed_ = false;
    bool closed_ = false;
    bool committed_ = false;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads items in stored order, starting from a header that is only parsed at opening. Errors in
// the records lead to the Broken state, from which there is no way back.
class StreamReader : public ProtectedStream {
public:
    StreamReader(std::FILE* file, std::uint64_t size, ByteView password, int level)
        : file_(file), size_(size), password_(password.begin(), password.end())
    {
        std::array<std::uint8_t, HeaderSize> header{};
        // A file shorter than the 70-byte header, or with another signature, leaves the state at
        // Plain.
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
        // The cost settings come from the file, so they are checked against the limits before
        // scrypt is ever run with them. A stored level other than the caller's also counts as
        // unauthentic.
        const bool sound = version == Version && storedLevel == static_cast<std::uint32_t>(level) &&
                           WithinScryptLimits(params_);
        state_ = sound ? State::Unverified : State::Unauthentic;
    }

    std::int32_t ReadInt32() override
    {
        if (state_ == State::Plain || state_ == State::Broken)
            return 0;
        std::array<std::uint8_t, IntegerRecordSize> record{};
        // Needs no key, so integers can be read before the password is checked. They are kept for
        // the next item, whose first tag fails if they were altered.
        if (!ReadExactly(record.data(), record.size()) || record[0] != KindInteger) {
            state_ = State::Broken;
            return 0;
        }
        integers_.insert(integers_.end(), record.begin(), record.end());
        // Goes through the unsigned type to restore negative values: FE FF FF FF is 0xFFFFFFFE,
        // which becomes -2.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(getLE(record.data() + 1, 4)));
    }

    Text ReadText(std::size_t size) override
    {
        Bytes item = ReadItem(KindText, size);
        return Text::fromBytesOf(std::string(item.begin(), item.end()));
    }

    Bytes ReadBlock() override { return ReadItem(KindBlock, std::nullopt); }

    // Tells a failed chunk read or a lack of memory apart from bad content: a wrong kind, length
    // or tag leaves it false.
    bool ReadFailed() const override { return readFailed_; }

    void WriteInt32(std::int32_t) override {}
    void WriteText(const Text&) override {}
    void WriteBlock(const Bytes&) override {}

    bool CloseStream() override
    {
        file_.reset();
        return true;
    }

private:
    // Plain means no header was recognised: integers read 0 and items are empty. Unverified waits
    // for the first item to check the password. Unauthentic still returns stored integers but
    // skips items, while Broken returns nothing more.
    enum class State { Plain, Unverified, Authentic, Unauthentic, Broken };

    bool ReadExactly(std::uint8_t* out, std::size_t size)
    {
        return file_ && std::fread(out, 1, size, file_.get()) == size;
    }

    // With the file closed, the position counts as the end, so no bytes remain to be read.
    std::uint64_t Position() { return file_ ? static_cast<std::uint64_t>(ftello(file_.get())) : size_; }

    // The key derivation waits for the first item, so opening stays instant.
    void Authenticate()
    {
        StreamKeys keys;
        bool ok = DeriveStreamKeys(password_, salt_, params_, keys);
        // The password is needed only once, since the state leaves Unverified below whatever the
        // outcome.
        OPENSSL_cleanse(password_.data(), password_.size());
        if (ok) {
            Digest32 mac = HmacSha256(ByteView(keys.headerKey(), 32), ByteView(header_.data(), HeaderBodySize));
            // Compares in constant time, so the duration does not show how many bytes matched.
            ok = CRYPTO_memcmp(mac.data(), header_.data() + HeaderBodySize, mac.size()) == 0;
        }
        if (ok)
            std::copy_n(keys.itemKey(), itemKey_.size(), itemKey_.data());
        state_ = ok ? State::Authentic : State::Unauthentic;
    }

    Bytes Fail()
    {
        state_ = State::Broken;
        return {};
    }

    Bytes ReadItem(std::uint8_t kind, std::optional<std::size_t> expected)
    {
        if (state_ == State::Unverified)
            Authenticate();
        if (state_ == State::Plain || state_ == State::Broken)
            return {};
        std::array<std::uint8_t, ItemHeadSize> head{};
        if (!ReadExactly(head.data(), head.size()) || head[0] != kind)
            return Fail();
        const std::uint64_t length = getLE(head.data() + 1, 8);
        // The min keeps the unsigned subtraction from wrapping if the position lies past the size
        // noted at opening.
        const std::uint64_t remaining = size_ - std::min(size_, Position());
        // Testing the length alone first keeps the sum from overflowing on a huge stored value.
        // With 20 bytes left, a length of 10 passes the first test but fails the second, as its
        // 16-byte tag makes 26.
        if (length > remaining || length + ChunkCount(length) * TagSize > remaining)
            return Fail();
        if (state_ == State::Unauthentic) {
            // Passed over unread, so later integers still read as stored.
            if (fseeko(file_.get(), static_cast<off_t>(length + ChunkCount(length) * TagSize), SEEK_CUR) != 0)
                return Fail();
            EndItem();
            return {};
        }
        // Checked before memory is taken, so a text of unexpected size costs no allocation.
        if (expected && length != *expected)
            return Fail();
        // The length is bounded by the file, not by memory: an item larger than
        // what can be held is a read that failed, never the end of the process.
        Bytes out;
        try {
            out.resize(static_cast<std::size_t>(length));
        } catch (const std::bad_alloc&) {
            readFailed_ = true;
            return Fail();
        }
        if (!OpenChunks(kind, out))
            return Fail();
        // Must come before the look ahead: the end record was sealed under the number after the
        // last item's, so after item 0 it is opened as item 1.
        EndItem();
        if (!FollowedBySoundRecord())
            return Fail();
        return out;
    }

    // Reads and opens every chunk of the item at the current position into `out`,
    // and moves past them.
    bool OpenChunks(std::uint8_t kind, Bytes& out)
    {
        const std::uint64_t base = Position();
        const std::uint64_t chunks = ChunkCount(out.size());
        // The threads read through the descriptor with pread, which leaves the shared file
        // position alone. The stdio stream therefore has to be moved past the item explicitly at
        // the end.
        const int fd = fileno(file_.get());
        AdviseHugePages(out.data(), out.size());
        const std::vector<std::size_t> bounds = ChunkShares(out.size());
        std::vector<char> opened(bounds.size() - 1, 1);
        RunShares(bounds.size() - 1, [&](std::size_t s) {
            Aes256Gcm gcm(itemKey_.data());
            std::array<std::uint8_t, TagSize> tag{};
            // A share stops at its first bad chunk. Other shares may go on, but one failure makes
            // ReadItem drop the whole buffer.
            for (std::size_t c = bounds[s]; c < bounds[s + 1] && opened[s]; ++c) {
                const std::size_t at = c * ChunkSize;
                const std::size_t length = std::min(ChunkSize, out.size() - at);
                const off_t offset = static_cast<off_t>(base + c * ChunkStride);
                auto nonce = NonceOf(item_, c);
                // Number, place, last flag, length and integers must equal what the writer passed,
                // or the tag fails even for unchanged ciphertext.
                auto aad = AadOf(kind, item_, c, c + 1 == chunks, out.size(), integers_);
                if (!ReadAt(fd, out.data() + at, length, offset) ||
                    !ReadAt(fd, tag.data(), TagSize, offset + static_cast<off_t>(length))) {
                    readFailed_ = true;
                    opened[s] = 0;
                } else {
                    opened[s] = gcm.Open(nonce.data(), aad, out.data() + at, length, tag.data());
                }
            }
        });
        return std::find(opened.begin(), opened.end(), 0) == opened.end() &&
               fseeko(file_.get(), static_cast<off_t>(base + out.size() + chunks * TagSize), SEEK_SET) == 0;
    }

    static bool ReadAt(int fd, std::uint8_t* out, std::size_t size, off_t offset)
    {
        // pread may return fewer bytes than asked for, so it is repeated from where it stopped;
        // reaching the end of the file early is a failure.
        while (size > 0) {
            ssize_t n = ::pread(fd, out, size, offset);
            if (n <= 0)
                return false;
            out += n;
            offset += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    void EndItem()
    {
        integers_.clear();
        ++item_;
    }

    // An item counts only when what follows it is another record, or the end
    // record closing the file exactly: a cut-off or extended file fails here.
    bool FollowedBySoundRecord()
    {
        const std::uint64_t start = Position();
        std::array<std::uint8_t, ItemHeadSize + TagSize> end{};
        if (!ReadExactly(end.data(), 1))
            return false;
        // For an ordinary record the kind byte is enough here, as the rest is checked when that
        // record is read.
        bool sound = end[0] == KindInteger || end[0] == KindText || end[0] == KindBlock;
        // The end record is exactly 25 bytes: 9 of head with length 0, then a 16-byte tag, and the
        // file must stop right there.
        if (end[0] == KindEnd && ReadExactly(end.data() + 1, end.size() - 1) && getLE(end.data() + 1, 8) == 0 &&
            Position() == size_) {
            auto nonce = NonceOf(item_, 0);
            // No integers are passed, because the end record directly follows an item and EndItem
            // has just cleared them on both sides.
            auto aad = AadOf(KindEnd, item_, 0, true, 0, {});
            std::uint8_t none = 0;
            sound = Aes256Gcm(itemKey_.data()).Open(nonce.data(), aad, &none, 0, end.data() + ItemHeadSize);
        }
        // The seek comes first in the condition so that it runs whether or not the record was
        // sound; the next read then starts at that record.
        return fseeko(file_.get(), static_cast<off_t>(start), SEEK_SET) == 0 && sound;
    }

    std::unique_ptr<std::FILE, FileCloser> file_;
    std::uint64_t size_;
    Bytes password_;
    State state_ = State::Plain;
    ScryptParams params_;
    std::array<std::uint8_t, SaltSize> salt_{};
    std::array<std::uint8_t, HeaderSize> header_{};
    Secret<32> itemKey_;
    std::vector<std::uint8_t> integers_;
    std::uint32_t item_ = 0;
    // Atomic because several reading threads may set it at the same time.
    std::atomic<bool> readFailed_ = false;
};

} // namespace

std::unique_ptr<ProtectedStream> CreateProtectedStream(const std::string& path, ByteView password, int level,
                                                       const ScryptParams& params)
{
    struct stat info{};
    // A path that does not exist yet passes, since stat fails for it; an existing directory is
    // refused before any file is created.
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
    struct stat info{};
    std::FILE* file = nullptr;
    // After a successful fdopen the FILE owns the descriptor and the reader's FileCloser closes
    // both, so close is called only on the failing path.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !(file = ::fdopen(fd, "rb"))) {
        ::close(fd);
        return nullptr;
    }
    // A reader is returned even for content it cannot recognise; callers then see zeros and empty
    // items, not a null pointer.
    return std::make_unique<StreamReader>(file, static_cast<std::uint64_t>(info.st_size), password, level);
}

} // namespace yc::crypto
