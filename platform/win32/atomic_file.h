#pragma once
#include "platform/file_pieces.h"
#include "platform/win32/file_handle.h"
#include "platform/worker_pool.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>

namespace yc {

// A file that appears at its target only when complete: written to a temporary
// file of a name of our kind in the target's folder, flushed, then moved over
// the target. On any failure, or when dropped uncommitted, the target is as it
// was and the temporary file is gone; until the commit it is marked for
// deletion, so that a process ended meanwhile leaves nothing either. A target
// that is a folder, or read-only, is left alone: the file does not open.
class AtomicFile {
public:
    // `target` is a wide path (wide_path.h).
    explicit AtomicFile(std::wstring target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool IsOpen() const { return file_.valid(); }
    // Appends after the furthest byte written so far. False once any write has
    // failed; later writes do nothing.
    bool Write(std::span<const std::uint8_t> data);
    // Writes at `offset`; several threads may each write their own range.
    bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data);
    // Sets room for about `size` bytes aside, on a task of the pool's, unless
    // the writing has begun; room left over is given back at the commit. A
    // file system without the room fails the file.
    void SetAsideRoomBeside(WorkerPool& pool, std::uint64_t size);
    // Whether the target's volume has room for `size` bytes more; true where
    // it does not tell.
    bool CanHold(std::uint64_t size) const;
    // True only when the complete file is in place at the target. With
    // `mayReplace`, it takes its place only if that holds once the file is
    // complete and flushed, the last moment before the target is replaced.
    bool Commit(const MayReplace& mayReplace = {});

private:
    bool WriteLocked(std::uint64_t offset, std::span<const std::uint8_t> data);
    void SetAsideRoom(std::uint64_t size);
    // Whether the temporary file took the mark that deletes it as it closes.
    bool MarkForDeletion(bool marked);
    void Discard();

    std::wstring target_;
    std::wstring folder_;  // FolderPrefix of the target
    std::wstring temp_;    // the temporary file's path; empty while there is none
    FileHandle file_;
    bool markedForDeletion_ = false;
    std::uint64_t size_ = 0;
    std::atomic<bool> failed_ = false;
    bool writingStarted_ = false;
    bool roomSetAside_ = false;
    std::mutex writing_;  // for size_, writingStarted_, roomSetAside_
    std::optional<WorkerPool::Task> settingAside_;  // ended before file_ closes
};

// The whole of `data` at the wide path `target` through an AtomicFile,
// committed only if `mayReplace` (when given) holds.
bool WriteFileAtomically(const std::wstring& target, std::span<const std::uint8_t> data,
                         const MayReplace& mayReplace = {});

} // namespace yc
