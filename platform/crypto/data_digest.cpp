/*
 * Computes a 32-digit hex digest of content through a two-level SHA-256 tree: one digest for each
 * 16 MiB leaf, then a root digest over a label, the total length and the leaf digests in order.
 * Pieces of any size go in through Add, and Finish closes a last short leaf and builds the root.
 * Where the caller cuts the pieces does not change the result.
 */
#include "platform/crypto/data_digest.h"

#include "platform/crypto/parallel.h"

#include <string_view>
#include <vector>

namespace yc::crypto {
namespace {

constexpr std::string_view Label = "yanchuan data digest v1";
constexpr std::size_t LeafSize = 16 * 1024 * 1024;

// Whole leaves inside a piece are hashed by every core at once; a leaf cut by a
// piece's edge is carried on into the next piece.
class LeafDigestPieces : public DigestPieces {
public:
    void Add(std::span<const std::uint8_t> piece) override
    {
        length_ += piece.size();
        if (carried_ > 0 || piece.size() < LeafSize) {
            // Tops up the open leaf and no further, so leaf boundaries stay at multiples of 16
            // MiB. With 10 MiB carried, a 20 MiB piece gives 6 MiB here and goes on with 14 MiB.
            const std::size_t take = std::min(piece.size(), LeafSize - carried_);
            partial_.Add(piece.first(take));
            carried_ += take;
            piece = piece.subspan(take);
            if (carried_ == LeafSize)
                EndLeaf();
        }
        const std::size_t whole = piece.size() / LeafSize;
        const std::size_t first = leaves_.size();
        // The slots exist before the threads start, so each thread fills its own and the vector
        // does not reallocate under them.
        leaves_.resize(first + whole);
        const std::vector<std::size_t> bounds = SplitBounds(whole, std::min(WorkerCount(), whole), 1);
        RunShares(bounds.size() - 1, [&](std::size_t s) {
            for (std::size_t leaf = bounds[s]; leaf < bounds[s + 1]; ++leaf)
                leaves_[first + leaf] = Sha256(piece.subspan(leaf * LeafSize, LeafSize));
        });
        const auto rest = piece.subspan(whole * LeafSize);
        // A short piece used up above leaves nothing here, and carried_ must then keep its count.
        if (!rest.empty()) {
            partial_.Add(rest);
            carried_ = rest.size();
        }
    }

    Text Finish() override
    {
        if (carried_ > 0)
            EndLeaf();
        Sha256Stream root;
        root.Add(ByteView(reinterpret_cast<const std::uint8_t*>(Label.data()), Label.size()));
        std::uint8_t length[8];
        for (int i = 0; i < 8; ++i)
            length[i] = static_cast<std::uint8_t>(length_ >> (56 - 8 * i));
        root.Add(length);
        for (const Digest32& leaf : leaves_)
            root.Add(leaf);
        const Digest32 digest = root.Finish();
        return Text::fromBytesOf(ToHex(ByteView(digest.data(), 16)));
    }

private:
    void EndLeaf()
    {
        leaves_.push_back(partial_.Finish());
        carried_ = 0;
    }

    std::uint64_t length_ = 0;
    std::vector<Digest32> leaves_;
    Sha256Stream partial_;
    std::size_t carried_ = 0;
};

} // namespace

std::string ToHex(ByteView data)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(data.size() * 2);
    for (std::uint8_t b : data) {
        hex += digits[b >> 4];
        hex += digits[b & 0x0F];
    }
    return hex;
}

std::unique_ptr<DigestPieces> LeafDigestInPieces()
{
    return std::make_unique<LeafDigestPieces>();
}

std::string LeafDigest(ByteView data)
{
    LeafDigestPieces digest;
    digest.Add(data);
    return digest.Finish().bytes();
}

} // namespace yc::crypto
