#include "app/system_primitives.h"

#include "platform/gcrypt/gcrypt_primitives.h"

namespace yc {

std::unique_ptr<CryptoPrimitives> MakeSystemPrimitives() { return std::make_unique<GcryptPrimitives>(); }

} // namespace yc
