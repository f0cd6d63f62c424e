/*
 * Zeroes memory by a call compilers do not optimise away.
 */
#include "platform/secure_wipe.h"

#include <windows.h>

namespace yc {

void secureWipe(void* data, std::size_t size) noexcept
{
    if (data && size)
        SecureZeroMemory(data, size);
}

} // namespace yc
