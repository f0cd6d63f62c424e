/*
 * Gives tests the two ends of a stream without a disk. The source serves exact ranges of a fixed
 * string and tallies the requests; the sink gathers pieces at their offsets under a lock, and its
 * first refused write makes later writes and the commit fail too. A test then looks at the public
 * counter, the flag and the gathered bytes.
 */
#pragma once
#include "platform/file_pieces.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

namespace yc::testing_support {

// A stored stream in memory; counts its reads.
class MemorySource : public PieceSource {
public:
    explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}

    std::uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override
    {
        ++reads;
        // Testing the offset first keeps the subtraction from wrapping below zero. Of 10 bytes, 3
        // wanted at offset 8 are refused whole, since 3 > 2.
        if (offset > bytes_.size() || out.size() > bytes_.size() - offset)
            return false;
        if (!out.empty())
            std::memcpy(out.data(), bytes_.data() + offset, out.size());
        return true;
    }
    bool ChangedSinceOpen() override { return false; }
    bool MayBeReplacedBy(const Text&) override { return true; }

    std::atomic<std::uint64_t> reads = 0;

private:
    std::string bytes_;
};

// An output in memory that takes at most `room` bytes, as a full disk would;
// what it holds counts only once committed.
class MemorySink : public PieceSink {
public:
    explicit MemorySink(std::size_t room = SIZE_MAX) : room_(room) {}

    bool Write(std::span<const std::uint8_t> piece) override { return WriteAt(bytes_.size(), piece); }
    bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> piece) override
    {
        const std::lock_guard lock(mutex_);
        if (failed_ || offset + piece.size() > room_)
            return !(failed_ = true);
        // A piece may land beyond the end; the gap holds zeros until its own piece comes.
        if (bytes_.size() < offset + piece.size())
            bytes_.resize(offset + piece.size());
        if (!piece.empty())
            std::memcpy(bytes_.data() + offset, piece.data(), piece.size());
        return true;
    }
    bool Commit(const MayReplace& mayReplace) override
    {
        // The callback is asked only if no write failed; an empty one counts as consent.
        committed = !failed_ && (!mayReplace || mayReplace());
        return committed;
    }

    const std::string& Bytes() const { return bytes_; }
    bool committed = false;

private:
    std::mutex mutex_;
    std::size_t room_;
    std::string bytes_;
    bool failed_ = false;
};

} // namespace yc::testing_support
