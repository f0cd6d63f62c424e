#include "platform/posix/write_behind.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <system_error>

namespace yc {

void WriteBehind::Written(std::uint64_t offset, std::uint64_t size)
{
    // Only a hint: where it is not supported, the syncs do all the work.
    ::sync_file_range(fd_, static_cast<off64_t>(offset), static_cast<off64_t>(size), SYNC_FILE_RANGE_WRITE);
    // Often enough to keep the disk busy, seldom enough that each sync has a
    // good share of work to hand over.
    constexpr std::uint64_t SyncEvery = 128 * 1024 * 1024;
    unsynced_ += size;
    if (unsynced_ < SyncEvery)
        return;
    if (running_.valid()) {
        if (running_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        failed_ = running_.get() != 0 || failed_;
    }
    unsynced_ = 0;
    try {
        running_ = std::async(std::launch::async, [fd = fd_] { return ::fdatasync(fd); });
    } catch (const std::system_error&) {
        // No thread to spare: the final sync does all the work.
    }
}

bool WriteBehind::Wait()
{
    if (running_.valid())
        failed_ = running_.get() != 0 || failed_;
    return !failed_;
}

} // namespace yc
