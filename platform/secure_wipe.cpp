#include "platform/secure_wipe.h"

#include <algorithm>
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

void appendWiping(std::string& s, std::string_view more)
{
    const std::size_t size = s.size() + more.size();
    if (size <= s.capacity()) {
        s += more;
        return;
    }
    std::string grown;
    grown.reserve(std::max(size, 2 * s.capacity()));
    grown += s;
    grown += more;  // before the wipe: `more` may lie in `s`
    secureWipe(s.data(), s.capacity());
    s.swap(grown);
}

} // namespace yc
