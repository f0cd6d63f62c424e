#pragma once
#include <cstdint>
#include <future>

namespace yc {

// Gets a file that is being written to the disk behind the writing, so the sync
// before it takes its place finds little left. Each write's range starts its
// write-back at once; and each time enough has been written, a thread of its
// own syncs the file, since only a sync makes the disk flush its cache. On a
// virtual machine that flush is the host writing everything out, which measured
// as long as the writing itself.
class WriteBehind {
public:
    explicit WriteBehind(int fd) : fd_(fd) {}
    ~WriteBehind() { Wait(); }
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // `size` bytes from `offset` have just been written. Not for several threads
    // at once.
    void Written(std::uint64_t offset, std::uint64_t size);
    // Waits for a sync under way. False when any sync failed: the kernel reports
    // a write error only once, so the final sync may no longer see it.
    bool Wait();

private:
    int fd_;
    std::uint64_t unsynced_ = 0;
    std::future<int> running_;
    bool failed_ = false;
};

} // namespace yc
