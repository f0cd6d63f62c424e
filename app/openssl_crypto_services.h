#pragma once
#include "format/format_crypto_services.h"
#include "platform/openssl/openssl_primitives.h"

namespace yc {

// The data-protection services as this program runs them on Linux: the
// format's constructions over OpenSSL's primitives, on a worker pool as wide
// as the cores the process may use.
class OpenSslCryptoServices : public FormatCryptoServices {
public:
    OpenSslCryptoServices(ScryptParams scrypt, std::uint32_t folderHashIterations);

private:
    // Made before the services that refer to them, gone after them.
    struct Parts {
        OpenSslPrimitives primitives;
        WorkerPool pool;
    };
    OpenSslCryptoServices(std::unique_ptr<Parts> parts, ScryptParams scrypt, std::uint32_t folderHashIterations);

    std::unique_ptr<Parts> parts_;
};

} // namespace yc
