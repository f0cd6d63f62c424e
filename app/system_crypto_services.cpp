#include "app/system_crypto_services.h"

#include "app/system_primitives.h"
#include "platform/process.h"

namespace yc {

struct SystemCryptoServices::Parts {
    std::unique_ptr<CryptoPrimitives> primitives = MakeSystemPrimitives();
    WorkerPool pool{UsableCores()};
};

SystemCryptoServices::SystemCryptoServices(ScryptParams scrypt, std::uint32_t folderHashIterations)
    : SystemCryptoServices(std::make_unique<Parts>(), scrypt, folderHashIterations)
{
}

SystemCryptoServices::SystemCryptoServices(std::unique_ptr<Parts> parts, ScryptParams scrypt,
                                           std::uint32_t folderHashIterations)
    : FormatCryptoServices(*parts->primitives, parts->pool, scrypt, folderHashIterations), parts_(std::move(parts))
{
}

SystemCryptoServices::~SystemCryptoServices() = default;

} // namespace yc
