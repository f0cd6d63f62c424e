#include "platform/secure_wipe.h"

#include <string.h>

namespace yc {

void secureWipe(void* data, std::size_t size) noexcept
{
    if (data && size)
        explicit_bzero(data, size);
}

} // namespace yc
