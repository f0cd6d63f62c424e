#pragma once
#include "format/format_crypto_services.h"

#include <memory>

namespace yc {

// The data-protection services as the program runs them: the format's
// constructions over this system's crypto primitives, on a worker pool as wide
// as the cores the process may use.
class SystemCryptoServices : public FormatCryptoServices {
public:
    SystemCryptoServices(ScryptParams scrypt, std::uint32_t folderHashIterations);
    ~SystemCryptoServices();

private:
    // Made before the services that refer to them, gone after them.
    struct Parts;
    SystemCryptoServices(std::unique_ptr<Parts> parts, ScryptParams scrypt, std::uint32_t folderHashIterations);

    std::unique_ptr<Parts> parts_;
};

} // namespace yc
