#include "platform/crypto/data_digest.h"

#include "platform/crypto/parallel.h"

#include <string_view>
#include <vector>

namespace yc::crypto {
namespace {

constexpr std::string_view Label = "yanchuan data digest v1";
constexpr std::size_t LeafSize = 16 * 1024 * 1024;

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

std::string LeafDigest(ByteView data)
{
    const std::size_t leaves = (data.size() + LeafSize - 1) / LeafSize;
    std::vector<std::uint8_t> message(Label.begin(), Label.end());
    const std::uint64_t length = data.size();
    for (int shift = 56; shift >= 0; shift -= 8)
        message.push_back(static_cast<std::uint8_t>(length >> shift));
    const std::size_t head = message.size();
    message.resize(head + leaves * 32);

    const std::vector<std::size_t> bounds = SplitBounds(leaves, std::min(WorkerCount(), leaves), 1);
    RunShares(bounds.size() - 1, [&](std::size_t s) {
        for (std::size_t leaf = bounds[s]; leaf < bounds[s + 1]; ++leaf) {
            std::size_t at = leaf * LeafSize;
            Digest32 d = Sha256(data.subspan(at, std::min(LeafSize, data.size() - at)));
            std::copy(d.begin(), d.end(), message.begin() + static_cast<std::ptrdiff_t>(head + leaf * 32));
        }
    });
    Digest32 root = Sha256(message);
    return ToHex(ByteView(root.data(), 16));
}

} // namespace yc::crypto
