#pragma once
#include "platform/file_pieces.h"
#include "platform/worker_pool.h"
#include "platform/posix/write_behind.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>

namespace yc {

// How the content is held until Commit.
enum class TemporaryFile {
    // Unnamed (O_TMPFILE) where the file system allows, so a crash leaves
    // nothing; named otherwise.
    UnnamedWhereSupported,
    // Always a named file, mode 0600, with a name of its own kind that the next
    // write into the folder removes once it is stale (tests take this path).
    Named,
};

// The permission bits a file gets when the write creates it.
enum class NewFileMode {
    FromUmask,  // 0666 less the umask
    OwnerOnly,  // 0600 less the umask: the file holds something others may not read
};

// A file that appears at its target only when complete: written to a temporary
// file in the target's folder, synced, then renamed over the target. On any
// failure, or when dropped uncommitted, the target is as it was and the
// temporary file is gone. A replaced file of this user's own keeps its
// permission bits and group; a new one, and one that takes the place of another
// user's file or link, gets the umask's bits. A target that is there but no
// file (a folder, a pipe, a socket, a device) is left alone: the file does not open.
class AtomicFile {
public:
    // `target` is an OS path.
    explicit AtomicFile(std::string target, TemporaryFile kind = TemporaryFile::UnnamedWhereSupported,
                        NewFileMode newMode = NewFileMode::FromUmask);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Appends. False once any write has failed; later writes do nothing.
    bool Write(std::span<const std::uint8_t> data);
    // Sets aside the next `size` bytes for WriteAt and gives their offset.
    std::uint64_t Reserve(std::uint64_t size);
    // Writes at `offset`, within a reserved range or past the end; several
    // threads may each write their own range.
    bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data);
    // Sets aside room for a file of about `size` bytes, so that writing into it
    // later only copies: the file system hands out its blocks (a tmpfs its
    // pages) here, on a thread that may run beside the writing, and stops
    // once the writing begins. Only a speed-up: a file system without it, or
    // without the room, is written as before; room left over is given back
    // at Commit.
    void Preallocate(std::uint64_t size);
    // Preallocate as a task of the pool's, beside the caller's work; it has
    // ended before the file is committed or dropped. With no thread to spare,
    // the writing hands out the room itself.
    void PreallocateBeside(WorkerPool& pool, std::uint64_t size);
    // Whether the target's file system has room for `size` bytes more; true
    // where it does not tell.
    bool CanHold(std::uint64_t size) const;
    // True only when the complete file is in place at the target. With
    // `mayReplace`, it takes its place only if that holds once the file is
    // complete and synced, the last moment before the target is replaced.
    bool Commit(const MayReplace& mayReplace = {});

private:
    // A named temporary file beside the target, 0600 until Commit gives it its mode.
    int CreateNamed();
    bool LinkUnnamed();
    void NameTemporary(std::string name);
    void DropTemporaryName();
    void AwaitPreallocating();
    void Discard();

    std::string target_;
    std::string folder_;
    // The target's folder, held from the start: the temporary file is found in
    // it even after the folder is renamed.
    int folderFd_ = -1;
    std::string temp_;  // the temporary file's name in it; empty while it has none
    int tempSlot_ = -1;  // where a signal that ends the process finds temp_
    int fd_ = -1;
    unsigned mode_ = 0600;
    std::uint64_t size_ = 0;
    std::atomic<bool> failed_ = false;
    std::atomic<bool> preallocated_ = false;
    std::atomic<bool> writingStarted_ = false;
    std::mutex writing_;
    std::optional<WriteBehind> writeBehind_;  // while fd_ is open
    std::optional<WorkerPool::Task> preallocating_;  // ended before fd_ closes
};

// The whole of `data` at the OS path `target` through an AtomicFile, committed
// only if `mayReplace` (when given) holds.
bool WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> data,
                         const MayReplace& mayReplace = {},
                         NewFileMode newMode = NewFileMode::FromUmask);

} // namespace yc
