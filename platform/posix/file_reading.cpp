#include "platform/posix/file_reading.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <new>

namespace yc {
namespace {

constexpr std::size_t ProbeSize = 64 * 1024;

} // namespace

ssize_t ReadAt(int fd, std::uint8_t* into, std::size_t size, std::uint64_t offset)
{
    ssize_t n;
    do
        n = ::pread(fd, into, size, static_cast<off_t>(offset));
    while (n < 0 && errno == EINTR);
    return n;
}

bool ReadExactlyAt(int fd, std::span<std::uint8_t> out, std::uint64_t offset)
{
    while (!out.empty()) {
        const ssize_t n = ReadAt(fd, out.data(), out.size(), offset);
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
        const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(
            content.capacity() - std::min(content.capacity(), at + spare), atMost - std::min<std::uint64_t>(atMost, at)));
        if (room > 0) {
            content.resize(at + room);
            const ssize_t n = ReadAt(fd, content.data() + at, room, at);
            content.resize(at + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
            if (n <= 0)
                return n == 0;
            continue;
        }
        // Full: most files end here, which one small read confirms.
        std::array<std::uint8_t, ProbeSize> probe;
        const ssize_t n = ReadAt(fd, probe.data(), probe.size(), at);
        const bool grown = n > 0 && GrowWithinMemory(content, at + static_cast<std::size_t>(n), spare, atMost);
        if (grown)
            content.insert(content.end(), probe.begin(), probe.begin() + n);
        secureWipe(probe.data(), probe.size());
        if (!grown)
            return n == 0;
    }
}

} // namespace yc
