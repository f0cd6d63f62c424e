#include "platform/secure_wipe.h"

#include <algorithm>

namespace yc {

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
    // Covers the whole capacity, as bytes of an earlier, longer value may lie past size().
    secureWipe(s.data(), s.capacity());
    s.swap(grown);
}

} // namespace yc
