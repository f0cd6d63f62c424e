/*
 * Reads at an offset given with each call instead of at the handle's own file position; the exact
 * read repeats the single one until its span is full.
 */
#include "platform/win32/file_reading.h"

#include <algorithm>

namespace yc {

std::int64_t ReadSomeAt(HANDLE file, std::uint8_t* into, std::size_t size, std::uint64_t offset)
{
    // One call takes at most a DWORD's count.
    constexpr std::size_t MostPerCall = 64 * 1024 * 1024;
    OVERLAPPED at{};
    // The offset goes in as two halves: 5 GiB, 0x140000000, becomes high 1 and low 0x40000000.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    if (ReadFile(file, into, static_cast<DWORD>(std::min(size, MostPerCall)), &read, &at))
        return read;
    // With an OVERLAPPED, a read starting at the end fails with this error instead of succeeding
    // with 0 bytes.
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

bool ReadExactlyAt(HANDLE file, std::span<std::uint8_t> out, std::uint64_t offset)
{
    while (!out.empty()) {
        const std::int64_t n = ReadSomeAt(file, out.data(), out.size(), offset);
        // The end is a failure here, as bytes are still wanted; `out` may by then be partly
        // filled.
        if (n <= 0)
            return false;
        out = out.subspan(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

} // namespace yc
