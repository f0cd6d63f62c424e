#pragma once
#include <cstdint>
#include <functional>
#include <span>

namespace yc {

// A regular file read in pieces, for files too large to hold at once.
class PieceSource {
public:
    virtual ~PieceSource() = default;
    // The size when it was opened.
    virtual std::uint64_t Size() const = 0;
    // Exactly out.size() bytes from `offset`; false on a read error or a file
    // that has become shorter.
    virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
    // Whether the file was written to since it was opened, or its name now names
    // another file: work that read it more than once must not trust what it made
    // from it, and an output that replaces it would lose the newer version.
    virtual bool ChangedSinceOpen() = 0;
};

// A file written in pieces that appears at its target only when committed,
// complete and synced, and only if `stillWanted` (when given) holds at that
// last moment. Dropped uncommitted, or on any failure, it leaves the target as
// it was and nothing behind.
class PieceSink {
public:
    virtual ~PieceSink() = default;
    // Appends. False once any write has failed.
    virtual bool Write(std::span<const std::uint8_t> piece) = 0;
    // Sets room for about `size` bytes aside, on a thread of its own, until the
    // first Write, so that writing into it only copies. Only a speed-up: by
    // default nothing.
    virtual void SetAsideRoom(std::uint64_t /*size*/) {}
    virtual bool Commit(const std::function<bool()>& stillWanted) = 0;
};

} // namespace yc
