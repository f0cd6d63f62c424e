/*
 * Computes a two-level SHA-256 digest of a byte stream, optionally split between lanes that run
 * side by side. Every lane must be fed the whole data from the start, in order: Add counts all
 * bytes into the lane's position but hashes just the leaves that fall to that lane. Finish then
 * closes a short last leaf, gathers the leaf hashes back into data order and hashes them under one
 * root. It must come once, after the last Add of all lanes has returned.
 */
#include "format/data_digest.h"

#include "format/parallel.h"
#include "platform/secure_wipe.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace yc::format {
namespace {

// Hashed first into the root, which sets this digest apart from a plain SHA-256 of the same bytes.
// Changing it changes every digest.
constexpr std::string_view Label = "yanchuan data digest v1";
// Part of the digest's definition, not a tuning value: another size would cut long data at other
// places and give other digests.
constexpr std::size_t LeafSize = 16 * 1024 * 1024;

// Leaf i belongs to lane i mod lanes. Whole leaves of a lane inside a piece are
// hashed by every core at once; a leaf cut by a piece's edge is carried on into
// the lane's next piece.
class LeafDigestPieces : public DigestPieces {
public:
    LeafDigestPieces(Engine& engine, int lanes) : engine_(engine)
    {
        // At least one lane, since the leaf arithmetic divides by the lane count and Finish reads
        // lane 0.
        for (int lane = 0; lane < std::max(lanes, 1); ++lane)
            lanes_.push_back(std::make_unique<Lane>(engine.primitives));
    }

    void Add(int laneIndex, std::span<const std::uint8_t> piece) override
    {
        const auto index = static_cast<std::size_t>(laneIndex);
        Lane& lane = *lanes_[index];
        std::vector<std::span<const std::uint8_t>> whole;
        while (!piece.empty()) {
            const std::uint64_t leaf = lane.position / LeafSize;
            const auto within = static_cast<std::size_t>(lane.position % LeafSize);
            // Cuts at the leaf's end. With one lane at position 20 MiB, a 30 MiB piece gives 12
            // MiB that complete leaf 1, 16 MiB as whole leaf 2, and 2 MiB that begin leaf 3.
            const std::size_t take = std::min(piece.size(), LeafSize - within);
            if (leaf % lanes_.size() == index) {
                if (take == LeafSize) {
                    whole.push_back(piece.first(take));
                } else {
                    lane.partial->Add(piece.first(take));
                    // A cut leaf can be completed only at the front of a piece, so its hash is
                    // stored before HashWhole appends the later whole ones and the lane's leaves
                    // stay in order.
                    if (within + take == LeafSize)
                        lane.leaves.push_back(lane.partial->Finish());
                }
            }
            lane.position += take;
            piece = piece.subspan(take);
        }
        HashWhole(lane, whole);
    }

    Text Finish() override
    {
        const std::uint64_t length = lanes_[0]->position;
        // The short last leaf is still open in its lane's partial hash. At 40 MiB with two lanes
        // it is leaf 2, in lane 0.
        if (length % LeafSize != 0) {
            Lane& last = *lanes_[static_cast<std::size_t>(length / LeafSize % lanes_.size())];
            last.leaves.push_back(last.partial->Finish());
        }
        const std::unique_ptr<Sha256Hash> root = engine_.primitives.Sha256();
        root->Add(BytesOf(Label));
        std::uint8_t lengthBytes[8];
        // Big-endian, so a length of 258 ends in the bytes 1, 2.
        for (int i = 0; i < 8; ++i)
            lengthBytes[i] = static_cast<std::uint8_t>(length >> (56 - 8 * i));
        root->Add(lengthBytes);
        const std::uint64_t leaves = (length + LeafSize - 1) / LeafSize;
        // Undoes the dealing out: with two lanes, leaf 5 is entry 2 of lane 1. Empty data has no
        // leaves, and the root covers just the label and a zero length.
        for (std::uint64_t leaf = 0; leaf < leaves; ++leaf)
            root->Add(lanes_[leaf % lanes_.size()]->leaves[leaf / lanes_.size()]);
        Digest32 digest = root->Finish();
        Text hex = Text::fromBytesOf(ToHex(ByteView(digest.data(), 16)));
        secureWipe(digest.data(), digest.size());
        return hex;
    }

private:
    // Apart in memory, so lanes on different cores do not share a cache line.
    struct alignas(64) Lane {
        explicit Lane(CryptoPrimitives& primitives) : partial(primitives.Sha256()) {}

        std::uint64_t position = 0;
        std::unique_ptr<Sha256Hash> partial;
        // A password's digest has one leaf, its plain SHA-256: quick to test guesses on.
        std::vector<Digest32, WipingAllocator<Digest32>> leaves;
    };

    void HashWhole(Lane& lane, const std::vector<std::span<const std::uint8_t>>& whole)
    {
        const std::size_t first = lane.leaves.size();
        // Sized before the shares start, so each writes to its own slots and the vector does not
        // move under them.
        lane.leaves.resize(first + whole.size());
        const std::vector<std::size_t> bounds =
            SplitBounds(whole.size(), std::min(engine_.pool.Cores(), whole.size()), 1);
        engine_.pool.RunShares(bounds.size() - 1, [&](std::size_t s) {
            // One hash object per share, used again for leaf after leaf once Finish has returned
            // the previous digest.
            const std::unique_ptr<Sha256Hash> hash = engine_.primitives.Sha256();
            for (std::size_t leaf = bounds[s]; leaf < bounds[s + 1]; ++leaf) {
                hash->Add(whole[leaf]);
                lane.leaves[first + leaf] = hash->Finish();
            }
        });
    }

    Engine& engine_;
    std::vector<std::unique_ptr<Lane>> lanes_;
};

} // namespace

std::string ToHex(ByteView data)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(data.size() * 2);
    for (std::uint8_t b : data) {
        // High half first: 0xA7 becomes "a7".
        hex += digits[b >> 4];
        hex += digits[b & 0x0F];
    }
    return hex;
}

std::unique_ptr<DigestPieces> LeafDigestInPieces(Engine& engine, int lanes)
{
    return std::make_unique<LeafDigestPieces>(engine, lanes);
}

std::string LeafDigest(Engine& engine, ByteView data)
{
    // A single lane owns all leaves; given the data in one piece, it passes the whole leaves to
    // the pool and just the short tail through the partial hash.
    LeafDigestPieces digest(engine, 1);
    digest.Add(0, data);
    return digest.Finish().bytes();
}

} // namespace yc::format
