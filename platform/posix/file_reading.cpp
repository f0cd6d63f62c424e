#include "platform/posix/file_reading.h"

#include <unistd.h>

#include <cerrno>

namespace yc {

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

} // namespace yc
