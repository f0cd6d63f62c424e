#include "format/ciphers.h"

#include "format/constant_time.h"
#include "format/vaes_ctr.h"
#include "format/wide_ghash.h"
#include "platform/secure_wipe.h"

#include <algorithm>
#include <cstring>

namespace yc::format {

Block16 AddToCounter(Block16 counter, std::uint64_t blocks)
{
    unsigned carry = 0;
    for (int i = 15; i >= 0; --i) {
        unsigned sum = counter[static_cast<std::size_t>(i)] + static_cast<unsigned>(blocks & 0xFF) + carry;
        counter[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sum);
        carry = sum >> 8;
        blocks >>= 8;
    }
    return counter;
}

struct GmacStream::Wide {
    Wide(CryptoPrimitives& primitives, const std::uint8_t* key)
        : keys(GmacKeys::Of(primitives, key)), hash(keys.hashKey)
    {
    }

    GmacKeys keys;
    GhashStream hash;
};

GmacStream::GmacStream(CryptoPrimitives& primitives, const std::uint8_t* key)
{
    if (WideGhash::Available())
        wide_ = std::make_unique<Wide>(primitives, key);
    else
        bound_ = primitives.Gmac(key);
}

GmacStream::~GmacStream() = default;

void GmacStream::Add(ByteView piece)
{
    if (wide_)
        wide_->hash.Add(piece);
    else if (bound_)
        bound_->Add(piece);
}

Block16 GmacStream::Finish()
{
    if (wide_) {
        Wide& w = *wide_;
        const std::uint64_t length = w.hash.Length();
        return GcmTagOfHash(w.hash.Value(), length, 0, w.keys.hashKey, w.keys.mask);
    }
    return bound_ ? bound_->Finish() : Block16{};
}

Aes256Ctr::Aes256Ctr(CryptoPrimitives& primitives, const std::uint8_t* key)
{
    if (VaesCtr::Available())
        wide_ = std::make_unique<VaesCtr>(key);
    else
        bound_ = primitives.Aes256Ctr(key);
}

Aes256Ctr::~Aes256Ctr() = default;

bool Aes256Ctr::Apply(const Block16& counter, std::uint64_t blockIndex, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t size)
{
    if (wide_) {
        wide_->Apply(AddToCounter(counter, blockIndex), in, out, size);
        return true;
    }
    return bound_ && bound_->Apply(counter, blockIndex, in, out, size);
}

bool Aes256Ctr::KeyStream(const Block16& counter, std::uint64_t blockIndex, std::uint8_t* out, std::size_t size)
{
    if (wide_) {
        wide_->KeyStream(AddToCounter(counter, blockIndex), out, size);
        return true;
    }
    std::fill_n(out, size, 0);
    return Apply(counter, blockIndex, out, out, size);
}

// GCM from the wide counter mode and GHASH. Its counter steps only the last 32
// bits, which the full-width counter matches: from 2, a chunk never reaches
// the 32-bit edge.
struct Aes256Gcm::Wide {
    explicit Wide(const std::uint8_t* key) : ctr(key) { ctr.KeyStream(Block16{}, hashKey.data(), TagSize); }
    ~Wide() { secureWipe(hashKey.data(), hashKey.size()); }

    static Block16 FirstCounter(const std::uint8_t* nonce)
    {
        Block16 j0{};
        std::memcpy(j0.data(), nonce, GcmNonceSize);
        j0[15] = 1;
        return j0;
    }

    // GHASH of the associated data and the ciphertext, masked with the cipher
    // of the first counter block.
    Block16 Tag(const Block16& j0, ByteView aad, const std::uint8_t* text, std::size_t size) const
    {
        GhashStream ghash(hashKey);
        ghash.Add(aad);
        ghash.PadBlock();
        ghash.Add(ByteView(text, size));
        Block16 mask;
        ctr.KeyStream(j0, mask.data(), TagSize);
        const Block16 tag = GcmTagOfHash(ghash.Value(), aad.size(), size, hashKey, mask);
        secureWipe(mask.data(), mask.size());
        return tag;
    }

    VaesCtr ctr;
    Block16 hashKey{};
};

Aes256Gcm::Aes256Gcm(CryptoPrimitives& primitives, const std::uint8_t* key)
{
    if (VaesCtr::Available() && WideGhash::Available())
        wide_ = std::make_unique<Wide>(key);
    else
        bound_ = primitives.Aes256Gcm(key);
}

Aes256Gcm::~Aes256Gcm() = default;

bool Aes256Gcm::Seal(const std::uint8_t* nonce, ByteView aad, std::uint8_t* data, std::size_t size,
                     std::uint8_t* tag)
{
    if (!wide_)
        return bound_ && bound_->Seal(nonce, aad, data, size, tag);
    const Block16 j0 = Wide::FirstCounter(nonce);
    wide_->ctr.Apply(AddToCounter(j0, 1), data, data, size);
    const Block16 sealed = wide_->Tag(j0, aad, data, size);
    std::memcpy(tag, sealed.data(), TagSize);
    return true;
}

bool Aes256Gcm::Open(const std::uint8_t* nonce, ByteView aad, std::uint8_t* data, std::size_t size,
                     const std::uint8_t* tag)
{
    if (!wide_)
        return bound_ && bound_->Open(nonce, aad, data, size, tag);
    // Checked before anything is decrypted, so a refused chunk stays ciphertext.
    const Block16 j0 = Wide::FirstCounter(nonce);
    const Block16 expected = wide_->Tag(j0, aad, data, size);
    if (!EqualInConstantTime(expected, ByteView(tag, TagSize)))
        return false;
    wide_->ctr.Apply(AddToCounter(j0, 1), data, data, size);
    return true;
}

} // namespace yc::format
