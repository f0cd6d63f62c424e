/*
 * Fills byte buffers whose size comes from outside, and answers false instead of throwing when
 * memory will not do. ReadToEnd loops over the caller's read callback, filling reserved room first
 * and calling GrowWithinMemory only once more data has really arrived. PrepareContent is the same
 * growth without an upper limit.
 */
#include "platform/bounded_buffer.h"

#include "platform/process.h"
#include "platform/secure_wipe.h"

#include <algorithm>
#include <array>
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
    // With 100 KiB held and one byte more needed, this asks for 200 KiB; an `atMost` of 150 KiB
    // would cut that to 150.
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

bool ReadToEnd(const ReadAtOffset& readAt, Bytes& content, std::size_t spare, std::uint64_t atMost)
{
    for (;;) {
        const std::size_t at = content.size();
        // Capacity 1000, 900 bytes held and 48 spare leave room for 52. Both inner minimums keep
        // the unsigned subtractions from wrapping.
        const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(
            content.capacity() - std::min(content.capacity(), at + spare), atMost - std::min<std::uint64_t>(atMost, at)));
        if (room > 0) {
            content.resize(at + room);
            const std::int64_t n = readAt(content.data() + at, room, at);
            // Drops the tail the read did not fill; an error counts as zero bytes.
            content.resize(at + static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
            if (n <= 0)
                return n == 0;
            continue;
        }
        // Full: most files end here, which one small read confirms.
        std::array<std::uint8_t, 64 * 1024> probe;
        // At exactly `atMost` bytes this still runs, so a file ending there succeeds and a longer
        // one fails.
        const std::int64_t n = readAt(probe.data(), probe.size(), at);
        const bool grown = n > 0 && GrowWithinMemory(content, at + static_cast<std::size_t>(n), spare, atMost);
        if (grown)
            content.insert(content.end(), probe.begin(), probe.begin() + n);
        // Wiped before either way out, since it may hold file content.
        secureWipe(probe.data(), probe.size());
        if (!grown)
            return n == 0;
    }
}

} // namespace yc
