#pragma once
#include "platform/crypto_primitives.h"

namespace yc {

// The crypto primitives over OpenSSL 3.0's own EVP calls. OpenSSL bounds
// HKDF's info: 32 KiB in 3.0.19, far beyond the labels it is given.
class OpenSslPrimitives : public CryptoPrimitives {
public:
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
};

} // namespace yc
