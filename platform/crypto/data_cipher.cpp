#include "platform/crypto/data_cipher.h"

#include "platform/crypto/parallel.h"
#include "platform/crypto/secret.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace yc::crypto {
namespace {

constexpr std::string_view KeyLabel = "yanchuan data cipher v1";
// Pieces of the body pass through a small buffer, which lets the body move by
// the tag's width inside the one buffer it lives in.
constexpr std::size_t PieceSize = 64 * 1024;
// Below this, starting threads costs more than it saves.
constexpr std::size_t ThreadedFrom = 1024 * 1024;

struct DataKeys {
    Secret<96> material;
    bool ok = false;
    const std::uint8_t* hashKey() const { return material.data(); }
    const std::uint8_t* tagKey() const { return material.data() + 32; }
    const std::uint8_t* ctrKey() const { return material.data() + 64; }
};

void DeriveKeys(ByteView phrase, DataKeys& keys)
{
    ByteView info(reinterpret_cast<const std::uint8_t*>(KeyLabel.data()), KeyLabel.size());
    keys.ok = Hkdf(phrase, {}, info, keys.material.bytes);
}

Block16 TagOfMac(const DataKeys& keys, Block16 mac)
{
    Block16 tag = Aes256EncryptBlock(keys.tagKey(), mac);
    OPENSSL_cleanse(mac.data(), mac.size());
    return tag;
}

Block16 TagOf(const DataKeys& keys, ByteView plain)
{
    return TagOfMac(keys, Gmac(keys.hashKey(), plain));
}

Block16 CounterOf(const Block16& tag)
{
    Block16 counter = tag;
    counter[8] &= 0x7F;
    counter[12] &= 0x7F;
    return counter;
}

enum class Shift { Up, Down };

// Runs CTR over `size` bytes of `buffer` and moves them by the tag's width: Up
// reads [0, size) and writes [16, size + 16); Down the reverse. Each thread takes
// a contiguous part; the 16 bytes at a part's edge that its neighbour overwrites
// are set aside before the threads start.
bool ShiftingCtr(std::uint8_t* buffer, std::size_t size, const std::uint8_t* ctrKey, const Block16& counter,
                 Shift shift)
{
    const std::size_t shares = size >= ThreadedFrom ? WorkerCount() : 1;
    const std::vector<std::size_t> bounds = SplitBounds(size, shares, PieceSize);
    const std::size_t parts = bounds.size() - 1;
    const std::size_t in = shift == Shift::Up ? 0 : TagSize;
    const std::size_t out = shift == Shift::Up ? TagSize : 0;

    // Up: a part's first input block is overwritten by the part below it.
    // Down: a part's last input block is overwritten by the part above it.
    std::vector<Block16> edges(parts);
    for (std::size_t s = 0; s < parts; ++s) {
        std::size_t at = shift == Shift::Up ? bounds[s] : bounds[s + 1];
        if (shift == Shift::Up ? s > 0 : s + 1 < parts)
            std::memcpy(edges[s].data(), buffer + at + in - (shift == Shift::Up ? 0 : TagSize), TagSize);
    }

    std::vector<char> failed(parts, 0);
    RunShares(parts, [&](std::size_t s) {
        Aes256Ctr ctr(ctrKey);
        Bytes piece(std::min(PieceSize, size));
        const std::size_t begin = bounds[s], end = bounds[s + 1];
        const std::size_t count = (end - begin + PieceSize - 1) / PieceSize;
        for (std::size_t k = 0; k < count; ++k) {
            // Up walks backwards, so no piece overwrites input not yet read.
            std::size_t index = shift == Shift::Up ? count - 1 - k : k;
            std::size_t at = begin + index * PieceSize;
            std::size_t length = std::min(PieceSize, end - at);
            // A neighbour may be writing the edge block by now: it is read from the
            // copy saved before the threads started, never from the buffer.
            const std::size_t head = shift == Shift::Up && s > 0 && at == begin ? std::min(TagSize, length) : 0;
            const std::size_t tail = shift == Shift::Down && s + 1 < parts && at + length == end ? TagSize : 0;
            std::memcpy(piece.data(), edges[s].data(), head);
            std::memcpy(piece.data() + head, buffer + at + in + head, length - head - tail);
            std::memcpy(piece.data() + length - tail, edges[s].data(), tail);
            if (!ctr.Apply(counter, at / TagSize, piece.data(), piece.data(), length))
                failed[s] = 1;
            std::memcpy(buffer + at + out, piece.data(), length);
        }
    });
    for (Block16& edge : edges)
        OPENSSL_cleanse(edge.data(), edge.size());
    return std::find(failed.begin(), failed.end(), 1) == failed.end();
}

class SivPieces : public DataCipherPieces {
public:
    explicit SivPieces(ByteView phrase)
    {
        DeriveKeys(phrase, keys_);
        gmac_.emplace(keys_.hashKey());
    }
    bool Keyed() const { return keys_.ok; }

    void AddToTag(std::span<const std::uint8_t> piece) override { gmac_->Add(piece); }
    Tag16 Tag() override { return TagOfMac(keys_, gmac_->Finish()); }

    bool ApplyKeyStream(const Tag16& tag, std::uint64_t offset, std::span<std::uint8_t> data) override
    {
        const Block16 counter = CounterOf(tag);
        // A start inside a block: that block's key stream by hand, the rest whole blocks.
        const std::size_t into = static_cast<std::size_t>(offset % TagSize);
        if (into != 0) {
            Block16 stream{};
            if (!Aes256Ctr(keys_.ctrKey()).Apply(counter, offset / TagSize, stream.data(), stream.data(), TagSize))
                return false;
            const std::size_t head = std::min(data.size(), TagSize - into);
            for (std::size_t i = 0; i < head; ++i)
                data[i] ^= stream[into + i];
            OPENSSL_cleanse(stream.data(), stream.size());
            data = data.subspan(head);
            offset += head;
        }
        const std::uint64_t firstBlock = offset / TagSize;
        const std::vector<std::size_t> bounds =
            SplitBounds(data.size(), data.size() >= ThreadedFrom ? WorkerCount() : 1, PieceSize);
        std::vector<char> failed(bounds.size() - 1, 0);
        RunShares(bounds.size() - 1, [&](std::size_t s) {
            std::uint8_t* at = data.data() + bounds[s];
            failed[s] = !Aes256Ctr(keys_.ctrKey())
                             .Apply(counter, firstBlock + bounds[s] / TagSize, at, at, bounds[s + 1] - bounds[s]);
        });
        return std::find(failed.begin(), failed.end(), 1) == failed.end();
    }

private:
    DataKeys keys_;
    std::optional<GmacStream> gmac_;  // keyed once the keys are derived
};

} // namespace

std::unique_ptr<DataCipherPieces> SivInPieces(ByteView phrase)
{
    auto pieces = std::make_unique<SivPieces>(phrase);
    if (!pieces->Keyed())
        return nullptr;
    return pieces;
}

Bytes SivEncrypt(Bytes data, ByteView phrase)
{
    DataKeys keys;
    DeriveKeys(phrase, keys);
    if (!keys.ok)
        return {};
    const std::size_t size = data.size();
    const Block16 tag = TagOf(keys, data);
    data.resize(size + TagSize);
    if (!ShiftingCtr(data.data(), size, keys.ctrKey(), CounterOf(tag), Shift::Up))
        return {};
    std::memcpy(data.data(), tag.data(), TagSize);
    return data;
}

std::optional<Bytes> SivDecrypt(Bytes data, ByteView phrase)
{
    if (data.size() < TagSize)
        return std::nullopt;
    DataKeys keys;
    DeriveKeys(phrase, keys);
    if (!keys.ok)
        return std::nullopt;
    const std::size_t size = data.size() - TagSize;
    Block16 stored;
    std::memcpy(stored.data(), data.data(), TagSize);
    if (!ShiftingCtr(data.data(), size, keys.ctrKey(), CounterOf(stored), Shift::Down))
        return std::nullopt;
    data.resize(size);
    const Block16 fresh = TagOf(keys, data);
    if (CRYPTO_memcmp(fresh.data(), stored.data(), TagSize) != 0)
        return std::nullopt;
    return data;
}

} // namespace yc::crypto
