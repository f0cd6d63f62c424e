/*
 * Reads files into memory without relying on the size they report. PrepareContent reserves room,
 * ReadToEnd fills it and calls Grow when more arrives, and the reads go through ReadAt, which
 * repeats a call interrupted by a signal. In ReadToEnd the content's size is also the next file
 * offset, so the buffer must hold exactly what the file has up to there.
 */
#include "platform/file_content.h"

#include "platform/huge_pages.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <new>

namespace yc {
namespace {

constexpr std::size_t ProbeSize = 64 * 1024;

// Moves `content` to a buffer with room for `needed` bytes and `spare` more,
// at least doubling so a long file costs few moves, but never past `atMost`.
bool Grow(Bytes& content, std::uint64_t needed, std::size_t spare, std::uint64_t atMost)
{
    if (needed > atMost)
        return false;
    // With 100 KiB held and 101 KiB needed, this gives 200 KiB, unless atMost is lower; the spare
    // comes on top.
    const std::uint64_t size =
        std::min(std::max<std::uint64_t>({needed, 2 * std::uint64_t{content.size()}, ProbeSize}), atMost);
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

} // namespace

ssize_t ReadAt(int fd, std::uint8_t* into, std::size_t size, std::uint64_t offset)
{
    ssize_t n;
    do
        n = ::pread(fd, into, size, static_cast<off_t>(offset));
    while (n < 0 && errno == EINTR);
    return n;
}

bool FitsInMemory(std::uint64_t size)
{
    struct sysinfo machine {};
    if (::sysinfo(&machine) != 0)
        return true;  // unknown: the allocation itself decides
    // Both totals count units of mem_unit bytes.
    const std::uint64_t total = (std::uint64_t{machine.totalram} + machine.totalswap) * machine.mem_unit;
    return size <= total;
}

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

bool PrepareContent(Bytes& content, std::uint64_t expected, std::size_t spare)
{
    return Grow(content, expected, spare, std::numeric_limits<std::uint64_t>::max());
}

bool ReadExactlyAt(int fd, std::span<std::uint8_t> out, std::uint64_t offset)
{
    while (!out.empty()) {
        const ssize_t n = ReadAt(fd, out.data(), out.size(), offset);
        // An end of file, 0, fails like an error here because bytes are still missing.
        if (n <= 0)
            return false;
        out = out.subspan(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool ReadToEnd(int fd, Bytes& content, std::size_t spare, std::uint64_t atMost)
{
    for (;;) {
        const std::size_t at = content.size();
        // The free room less the spare, limited to what atMost still allows. The inner minimums
        // keep the unsigned subtractions from wrapping. Capacity 1000 with 600 held and a spare of
        // 16 gives 384.
        const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(
            content.capacity() - std::min(content.capacity(), at + spare), atMost - std::min<std::uint64_t>(atMost, at)));
        if (room > 0) {
            content.resize(at + room);
            const ssize_t n = ReadAt(fd, content.data() + at, room, at);
            // Cuts off what the read did not fill; after an error the content is back to what it
            // held before.
            content.resize(at + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
            if (n <= 0)
                return n == 0;
            continue;
        }
        // Full: most files end here, which one small read confirms.
        std::array<std::uint8_t, ProbeSize> probe;
        const ssize_t n = ReadAt(fd, probe.data(), probe.size(), at);
        const bool grown = n > 0 && Grow(content, at + static_cast<std::size_t>(n), spare, atMost);
        if (grown)
            content.insert(content.end(), probe.begin(), probe.begin() + n);
        // Wiped before either way out, since the probe may hold file content.
        secureWipe(probe.data(), probe.size());
        // Here 0 is the end of the file and success; an error or a refused growth gives false.
        if (!grown)
            return n == 0;
    }
}

} // namespace yc
