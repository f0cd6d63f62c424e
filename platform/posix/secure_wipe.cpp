#include "platform/secure_wipe.h"

#include <cstring>

namespace yc {

void secureWipe(void* data, std::size_t size) noexcept
{
    if (!data || !size)
        return;
    std::memset(data, 0, size);
    // The compiler must assume the memory is read after the memset, so it
    // cannot drop it as a store to memory about to be freed.
    asm volatile("" : : "r"(data) : "memory");
}

} // namespace yc
