#pragma once
#include "platform/crypto_primitives.h"

namespace yc {

// The crypto primitives over libgcrypt, for the systems that lack OpenSSL. The
// library is initialised once per process by the first object made; should the
// library found be older than the headers built against, the keyed objects
// come back null and the derivations false.
class GcryptPrimitives : public CryptoPrimitives {
public:
    GcryptPrimitives();

    std::unique_ptr<Sha256Hash> Sha256() override;
    Digest32 HmacSha256(ByteView key, ByteView data) override;
    bool Hkdf(ByteView ikm, ByteView salt, ByteView info, std::span<std::uint8_t> out) override;
    bool Pbkdf2Sha256(ByteView password, ByteView salt, std::uint32_t iterations,
                      std::span<std::uint8_t> out) override;
    bool Aes256Block(const std::uint8_t* key, const Block16& in, Block16& out) override;
    std::unique_ptr<CtrCipher> Aes256Ctr(const std::uint8_t* key) override;
    std::unique_ptr<GmacHash> Gmac(const std::uint8_t* key) override;
    std::unique_ptr<ChunkCipher> Aes256Gcm(const std::uint8_t* key) override;
    bool RandomBytes(std::span<std::uint8_t> out) override;
    void Wipe(void* data, std::size_t size) override;

private:
    bool ready_;
};

} // namespace yc
