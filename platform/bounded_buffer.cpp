#include "platform/bounded_buffer.h"

#include "platform/process.h"

#include <algorithm>
#include <limits>
#include <new>

namespace yc {

bool ResizeWithinMemory(Bytes& buffer, std::uint64_t size)
{
    if (!FitsInMemory(size))
        return false;
    try {
        buffer.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool GrowWithinMemory(Bytes& content, std::uint64_t needed, std::size_t spare, std::uint64_t atMost)
{
    constexpr std::uint64_t Smallest = 64 * 1024;
    if (needed > atMost)
        return false;
    const std::uint64_t size =
        std::min(std::max<std::uint64_t>({needed, 2 * std::uint64_t{content.size()}, Smallest}), atMost);
    if (!FitsInMemory(size + spare))
        return false;
    try {
        content.reserve(static_cast<std::size_t>(size + spare));
    } catch (const std::bad_alloc&) {
        return false;
    }
    AdviseHugePages(content.data(), content.capacity());
    return true;
}

bool PrepareContent(Bytes& content, std::uint64_t expected, std::size_t spare)
{
    return GrowWithinMemory(content, expected, spare, std::numeric_limits<std::uint64_t>::max());
}

} // namespace yc
