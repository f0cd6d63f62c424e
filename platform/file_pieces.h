#pragma once
#include "platform/text.h"
#include "platform/worker_pool.h"

#include <cstdint>
#include <functional>
#include <span>

namespace yc {

// The last-moment check: asked once an output is complete and synced, just
// before it replaces its target; false leaves the target as it is.
using MayReplace = std::function<bool()>;

// A regular file read in pieces, for files too large to hold at once.
class PieceSource {
public:
    virtual ~PieceSource() = default;
    // The size when it was opened.
    virtual std::uint64_t Size() const = 0;
    // What it took on its disk when opened: less than its size when sparse.
    virtual std::uint64_t StoredBytes() const { return Size(); }
    // Exactly out.size() bytes from `offset`; false on a read error or a file
    // that has become shorter. Several threads may read at once.
    virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
    // Whether the file was written to since it was opened, or its name now names
    // another file: work that read it more than once must not trust what it made
    // from it, and an output that replaces it would lose the newer version.
    virtual bool ChangedSinceOpen() = 0;
    // The last-moment check for an output at `output`: whether it loses nothing
    // of what that path holds. It would replace another file, or nothing, or
    // this one still as it was opened.
    virtual bool MayBeReplacedBy(const Text& output) = 0;
};

// A file written in pieces that appears at its target only when committed,
// complete and synced, and only if the last-moment check holds then. Dropped
// uncommitted, or on any failure, it leaves the target as it was and nothing
// behind.
class PieceSink {
public:
    virtual ~PieceSink() = default;
    // Appends after the furthest byte written so far. False once any write has failed.
    virtual bool Write(std::span<const std::uint8_t> piece) = 0;
    // Writes at `offset`; several threads may each write their own range at
    // once. False once any write has failed.
    virtual bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> piece) = 0;
    // Sets room for about `size` bytes aside, as a task of the pool's beside
    // the caller's work, until the first write, so that writing into it only
    // copies. Only a speed-up, by default nothing; but a file system found
    // without the room fails the sink.
    virtual void SetAsideRoom(WorkerPool& /*pool*/, std::uint64_t /*size*/) {}
    // Whether the target's file system has room for `size` bytes more: an
    // output that cannot fit is refused before the work. True where it cannot
    // be told.
    virtual bool CanHold(std::uint64_t /*size*/) { return true; }
    virtual bool Commit(const MayReplace& mayReplace) = 0;
};

} // namespace yc
