/*
 * Provides hashing, MACs, AES, key derivation and random bytes on top of libgcrypt. Constructing
 * GcryptPrimitives runs the library's one-time setup and keeps the outcome in ready_; the factory
 * methods give null when it failed. Each handle is owned by a unique_ptr as soon as it is open, so
 * an early return closes it. The hash, GMAC and GCM objects hold one handle and reset it between
 * messages, while the CTR object keeps only the key and opens a handle for each call.
 */
#include "platform/gcrypt/gcrypt_primitives.h"

#include "platform/ctr_counter.h"
#include "platform/secure_wipe.h"

#include <gcrypt.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace yc {
namespace {

// libgcrypt's handle types are pointers to opaque structures, so unique_ptr can own them with
// these as deleters. It does not call a deleter on null.
struct MdClose {
    void operator()(gcry_md_hd_t h) const { gcry_md_close(h); }
};
struct MacClose {
    void operator()(gcry_mac_hd_t h) const { gcry_mac_close(h); }
};
// libgcrypt wipes a cipher's context, key schedule and all, as it closes it.
struct CipherClose {
    void operator()(gcry_cipher_hd_t h) const { gcry_cipher_close(h); }
};
using MdHandle = std::unique_ptr<std::remove_pointer_t<gcry_md_hd_t>, MdClose>;
using MacHandle = std::unique_ptr<std::remove_pointer_t<gcry_mac_hd_t>, MacClose>;
using CipherHandle = std::unique_ptr<std::remove_pointer_t<gcry_cipher_hd_t>, CipherClose>;

// The one nonce of GcryptGmac, set in Make and again after each Finish, so that equal key and data
// give an equal tag.
constexpr std::uint8_t ZeroIv[GcmNonceSize] = {};

// libgcrypt's notes (on Windows, at every key it makes, that the disk
// statistics its entropy gatherer reads are off) are none of this system's
// words, and the programs' output is theirs alone: only its warnings and
// errors reach standard error.
void WarningsOnly(void*, int level, const char* format, va_list args)
{
    if (level != GCRY_LOG_CONT && level != GCRY_LOG_INFO && level != GCRY_LOG_DEBUG)
        std::vfprintf(stderr, format, args);
}

// Once per process, whichever thread comes first. Secure memory is left off:
// keys live in our own wiped buffers and in contexts libgcrypt wipes, and the
// locked pool would only warn where the process may not lock pages. A library
// that set libgcrypt up before us keeps its settings.
bool Initialise()
{
    // The language lets one thread run this initialiser while others wait. The result is kept, so
    // a failed setup stays failed for the life of the process.
    static const bool ready = [] {
        if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P))
            return gcry_check_version(GCRYPT_VERSION) != nullptr;
        // The version check also starts the library's internal setup, so it comes before the
        // settings below. INITIALIZATION_FINISHED goes last, as it declares those settings
        // complete.
        if (!gcry_check_version(GCRYPT_VERSION))
            return false;
        gcry_set_log_handler(WarningsOnly, nullptr);
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    return ready;
}

// libgcrypt refuses some null pointers even with a length of 0.
const std::uint8_t* NonNull(ByteView bytes)
{
    // Static, so the pointer stays valid after the return. Callers pass the length 0 along with
    // it, so the byte is not read as data.
    static constexpr std::uint8_t none = 0;
    return bytes.empty() ? &none : bytes.data();
}

// `key` must point to KeySize bytes. The handle gets its owner before the key is set, so a refused
// key closes it and the caller sees null.
CipherHandle OpenCipher(int mode, const std::uint8_t* key)
{
    gcry_cipher_hd_t h = nullptr;
    if (gcry_cipher_open(&h, GCRY_CIPHER_AES256, mode, 0) != 0)
        return nullptr;
    CipherHandle handle(h);
    return gcry_cipher_setkey(h, key, KeySize) == 0 ? std::move(handle) : nullptr;
}

MacHandle OpenMac(int algorithm, ByteView key)
{
    gcry_mac_hd_t h = nullptr;
    if (gcry_mac_open(&h, algorithm, 0, nullptr) != 0)
        return nullptr;
    MacHandle handle(h);
    return gcry_mac_setkey(h, NonNull(key), key.size()) == 0 ? std::move(handle) : nullptr;
}

template <std::size_t Size>
std::array<std::uint8_t, Size> ReadMac(gcry_mac_hd_t h)
{
    std::array<std::uint8_t, Size> mac{};
    // In and out for libgcrypt: the room in `mac` on entry, the bytes written on return.
    std::size_t length = mac.size();
    gcry_mac_read(h, mac.data(), &length);
    return mac;
}

class GcryptSha256 final : public Sha256Hash {
public:
    static std::unique_ptr<Sha256Hash> Make()
    {
        gcry_md_hd_t h = nullptr;
        if (gcry_md_open(&h, GCRY_MD_SHA256, 0) != 0)
            return nullptr;
        return std::unique_ptr<Sha256Hash>(new GcryptSha256(MdHandle(h)));
    }

    void Add(ByteView piece) override { gcry_md_write(md_.get(), NonNull(piece), piece.size()); }

    Digest32 Finish() override
    {
        // gcry_md_read finalises the hash and returns a pointer into the context, so the digest is
        // copied out before the reset. After that the object is ready for a new message.
        Digest32 digest{};
        std::memcpy(digest.data(), gcry_md_read(md_.get(), GCRY_MD_SHA256), digest.size());
        gcry_md_reset(md_.get());
        return digest;
    }

private:
    explicit GcryptSha256(MdHandle md) : md_(std::move(md)) {}

    MdHandle md_;
};

// The key lives in libgcrypt's context, wiped as it closes.
class GcryptGmac final : public GmacHash {
public:
    static std::unique_ptr<GmacHash> Make(const std::uint8_t* key)
    {
        MacHandle mac = OpenMac(GCRY_MAC_GMAC_AES, ByteView(key, KeySize));
        if (!mac || gcry_mac_setiv(mac.get(), ZeroIv, sizeof ZeroIv) != 0)
            return nullptr;
        return std::unique_ptr<GmacHash>(new GcryptGmac(std::move(mac)));
    }

    void Add(ByteView piece) override
    {
        if (!piece.empty())
            gcry_mac_write(mac_.get(), piece.data(), piece.size());
    }

    Block16 Finish() override
    {
        const Block16 tag = ReadMac<TagSize>(mac_.get());
        // The reset keeps the key but drops the message state, nonce included. Without setting the
        // nonce again, the next message could not start as the first did.
        gcry_mac_reset(mac_.get());
        gcry_mac_setiv(mac_.get(), ZeroIv, sizeof ZeroIv);
        return tag;
    }

private:
    explicit GcryptGmac(MacHandle mac) : mac_(std::move(mac)) {}

    MacHandle mac_;
};

// A libgcrypt handle serves one thread at a time, so each call keys one of
// its own from the key kept here.
class GcryptCtr final : public CtrCipher {
public:
    explicit GcryptCtr(const std::uint8_t* key) { std::memcpy(key_.data(), key, key_.size()); }

    ~GcryptCtr() override { secureWipe(key_.data(), key_.size()); }

    bool Apply(const Block16& counter, std::uint64_t blockIndex, const std::uint8_t* in, std::uint8_t* out,
               std::size_t size) override
    {
        if (size == 0)
            return true;
        // `blockIndex` counts 16-byte blocks, so threads can each start at their own share. A
        // share at byte 4096 passes 256: the counter's last byte stays as it is and the one before
        // it rises by 1, carrying further left if it was 0xFF.
        const Block16 start = AddToCounter(counter, blockIndex);
        const CipherHandle cipher = OpenCipher(GCRY_CIPHER_MODE_CTR, key_.data());
        // A null input of length 0 is libgcrypt's form for working in place. CTR only XORs a key
        // stream, so encrypting serves for decrypting too.
        return cipher && gcry_cipher_setctr(cipher.get(), start.data(), start.size()) == 0 &&
               gcry_cipher_encrypt(cipher.get(), out, size, in == out ? nullptr : in, in == out ? 0 : size) == 0;
    }

private:
    std::array<std::uint8_t, KeySize> key_{};
};

// Keyed once; each chunk resets the state and sets its nonce.
class GcryptGcm final : public ChunkCipher {
public:
    static std::unique_ptr<ChunkCipher> Make(const std::uint8_t* key)
    {
        CipherHandle cipher = OpenCipher(GCRY_CIPHER_MODE_GCM, key);
        if (!cipher)
            return nullptr;
        return std::unique_ptr<ChunkCipher>(new GcryptGcm(std::move(cipher)));
    }

    bool Seal(const std::uint8_t* nonce, ByteView aad, std::uint8_t* data, std::size_t size,
              std::uint8_t* tag) override
    {
        // Encrypts in place; the tag can be taken only after all the text has gone through. An
        // empty chunk skips the encryption and still gets a tag, which then covers the nonce and
        // `aad` alone.
        return Start(nonce, aad) && (size == 0 || gcry_cipher_encrypt(cipher_.get(), data, size, nullptr, 0) == 0) &&
               gcry_cipher_gettag(cipher_.get(), tag, TagSize) == 0;
    }

    bool Open(const std::uint8_t* nonce, ByteView aad, std::uint8_t* data, std::size_t size,
              const std::uint8_t* tag) override
    {
        const bool opened = Start(nonce, aad) &&
                            (size == 0 || gcry_cipher_decrypt(cipher_.get(), data, size, nullptr, 0) == 0) &&
                            gcry_cipher_checktag(cipher_.get(), tag, TagSize) == 0;
        // The tag is known only once the text is decrypted: a refused chunk is wiped.
        if (!opened && size > 0)
            secureWipe(data, size);
        return opened;
    }

private:
    explicit GcryptGcm(CipherHandle cipher) : cipher_(std::move(cipher)) {}

    // Every chunk begins here, so nothing of an earlier one, even a refused one, carries over. The
    // order matters: GCM needs the nonce first, then the associated data, then the text.
    bool Start(const std::uint8_t* nonce, ByteView aad)
    {
        return gcry_cipher_reset(cipher_.get()) == 0 && gcry_cipher_setiv(cipher_.get(), nonce, GcmNonceSize) == 0 &&
               (aad.empty() || gcry_cipher_authenticate(cipher_.get(), aad.data(), aad.size()) == 0);
    }

    CipherHandle cipher_;
};

} // namespace

GcryptPrimitives::GcryptPrimitives() : ready_(Initialise()) {}

std::unique_ptr<Sha256Hash> GcryptPrimitives::Sha256() { return ready_ ? GcryptSha256::Make() : nullptr; }

Digest32 GcryptPrimitives::HmacSha256(ByteView key, ByteView data)
{
    const MacHandle mac = OpenMac(GCRY_MAC_HMAC_SHA256, key);
    if (!mac)
        return {};
    gcry_mac_write(mac.get(), NonNull(data), data.size());
    return ReadMac<sizeof(Digest32)>(mac.get());
}

// libgcrypt 1.10 has no HKDF of its own: RFC 5869's two steps over its HMAC.
bool GcryptPrimitives::Hkdf(ByteView ikm, ByteView salt, ByteView info, std::span<std::uint8_t> out)
{
    constexpr std::size_t HashLength = sizeof(Digest32);
    // The round number fed to the HMAC is a single byte, so at most 255 blocks of 32 bytes, 8160
    // in all, can be derived.
    if (!ready_ || out.size() > 255 * HashLength)
        return false;
    static constexpr std::uint8_t NoSalt[HashLength] = {};
    Digest32 prk = HmacSha256(salt.empty() ? ByteView(NoSalt) : salt, ikm);
    const MacHandle mac = OpenMac(GCRY_MAC_HMAC_SHA256, prk);
    // The MAC context holds the key from here on, so this copy is no longer needed.
    secureWipe(prk.data(), prk.size());
    if (!mac)
        return false;
    Digest32 block{};
    bool derived = true;
    // Each round hashes the previous block, `info` and the round number; the first has no previous
    // block. For 80 bytes, rounds 1 to 3 write at 0, 32 and 64, and the last copies only 16 bytes.
    for (std::size_t at = 0, round = 1; at < out.size() && derived; at += HashLength, ++round) {
        const std::uint8_t counter = static_cast<std::uint8_t>(round);
        derived = gcry_mac_reset(mac.get()) == 0 &&
                  (round == 1 || gcry_mac_write(mac.get(), block.data(), block.size()) == 0) &&
                  gcry_mac_write(mac.get(), NonNull(info), info.size()) == 0 &&
                  gcry_mac_write(mac.get(), &counter, 1) == 0;
        block = ReadMac<HashLength>(mac.get());
        std::copy_n(block.begin(), std::min(HashLength, out.size() - at),
                    out.begin() + static_cast<std::ptrdiff_t>(at));
    }
    secureWipe(block.data(), block.size());
    return derived;
}

// RFC 8018's PBKDF2 over libgcrypt's HMAC: its own refuses an empty salt,
// which the published scrypt vectors use.
bool GcryptPrimitives::Pbkdf2Sha256(ByteView password, ByteView salt, std::uint32_t iterations,
                                    std::span<std::uint8_t> out)
{
    constexpr std::size_t HashLength = sizeof(Digest32);
    // The password keys the MAC once, and the resets below keep that key, which spares a key setup
    // in every iteration. Zero iterations are refused.
    const MacHandle mac = ready_ && iterations > 0 ? OpenMac(GCRY_MAC_HMAC_SHA256, password) : nullptr;
    if (!mac)
        return false;
    Digest32 u{}, t{};
    bool derived = true;
    // Each 32-byte block of output costs the full iteration count: 48 bytes take two blocks, the
    // second giving only its first 16.
    for (std::uint32_t at = 0, index = 1; at < out.size() && derived; at += HashLength, ++index) {
        // The block index goes in as four big-endian bytes: index 1 is 0, 0, 0, 1.
        const std::uint8_t counter[4] = {static_cast<std::uint8_t>(index >> 24), static_cast<std::uint8_t>(index >> 16),
                                         static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index)};
        derived = gcry_mac_reset(mac.get()) == 0 && gcry_mac_write(mac.get(), NonNull(salt), salt.size()) == 0 &&
                  gcry_mac_write(mac.get(), counter, sizeof counter) == 0;
        u = ReadMac<HashLength>(mac.get());
        t = u;
        // Starts at 1 because the salted HMAC above was the first iteration. With `iterations` at
        // 1 the loop is skipped and `t` is that first result; otherwise each later result is XORed
        // in.
        for (std::uint32_t round = 1; round < iterations && derived; ++round) {
            derived = gcry_mac_reset(mac.get()) == 0 && gcry_mac_write(mac.get(), u.data(), u.size()) == 0;
            u = ReadMac<HashLength>(mac.get());
            for (std::size_t i = 0; i < HashLength; ++i)
                t[i] ^= u[i];
        }
        std::copy_n(t.begin(), std::min<std::size_t>(HashLength, out.size() - at),
                    out.begin() + static_cast<std::ptrdiff_t>(at));
    }
    secureWipe(u.data(), u.size());
    secureWipe(t.data(), t.size());
    // Blocks finished before the failure are cleared too, so the caller is not left with part of a
    // key.
    if (!derived)
        secureWipe(out.data(), out.size());
    return derived;
}

bool GcryptPrimitives::Aes256Block(const std::uint8_t* key, const Block16& in, Block16& out)
{
    // ECB over a single block is the bare AES permutation, with no IV or chaining.
    const CipherHandle cipher = ready_ ? OpenCipher(GCRY_CIPHER_MODE_ECB, key) : nullptr;
    return cipher && gcry_cipher_encrypt(cipher.get(), out.data(), out.size(), in.data(), in.size()) == 0;
}

std::unique_ptr<CtrCipher> GcryptPrimitives::Aes256Ctr(const std::uint8_t* key)
{
    // Copies the key without opening a handle, so a cipher that cannot be opened or keyed shows
    // only when Apply returns false. The GMAC and GCM factories below key theirs at once and give
    // null instead.
    return ready_ ? std::make_unique<GcryptCtr>(key) : nullptr;
}

std::unique_ptr<GmacHash> GcryptPrimitives::Gmac(const std::uint8_t* key)
{
    return ready_ ? GcryptGmac::Make(key) : nullptr;
}

std::unique_ptr<ChunkCipher> GcryptPrimitives::Aes256Gcm(const std::uint8_t* key)
{
    return ready_ ? GcryptGcm::Make(key) : nullptr;
}

bool GcryptPrimitives::RandomBytes(std::span<std::uint8_t> out)
{
    if (!ready_)
        return false;
    // An empty request succeeds without calling the library. gcry_randomize reports no status, so
    // `ready_` alone decides the result.
    if (!out.empty())
        gcry_randomize(out.data(), out.size(), GCRY_STRONG_RANDOM);
    return true;
}

void GcryptPrimitives::Wipe(void* data, std::size_t size) { secureWipe(data, size); }

} // namespace yc
