#include "platform/write_back.h"

#include <fcntl.h>

namespace yc {

void StartWriteBack(int fd, std::uint64_t offset, std::uint64_t size)
{
    // Only a hint: where it is not supported, the final sync does all the work.
    ::sync_file_range(fd, static_cast<off64_t>(offset), static_cast<off64_t>(size), SYNC_FILE_RANGE_WRITE);
}

} // namespace yc
