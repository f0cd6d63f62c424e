#include "app/openssl_crypto_services.h"

#include "platform/process.h"

namespace yc {

OpenSslCryptoServices::OpenSslCryptoServices(ScryptParams scrypt, std::uint32_t folderHashIterations)
    : OpenSslCryptoServices(std::unique_ptr<Parts>(new Parts{OpenSslPrimitives(), WorkerPool(UsableCores())}), scrypt,
                            folderHashIterations)
{
}

OpenSslCryptoServices::OpenSslCryptoServices(std::unique_ptr<Parts> parts, ScryptParams scrypt,
                                             std::uint32_t folderHashIterations)
    : FormatCryptoServices(parts->primitives, parts->pool, scrypt, folderHashIterations), parts_(std::move(parts))
{
}

} // namespace yc
