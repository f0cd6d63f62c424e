#include "format/data_cipher.h"

#include "format/parallel.h"
#include "format/secret.h"
#include "format/wide_ghash.h"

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
    keys.ok = Hkdf(phrase, {}, BytesOf(KeyLabel), keys.material.bytes);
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

// Layer q's input is the tags of the layers below it, each under the key streams
// of the layers between, then the data XOR every lower layer's key stream (layer
// j's from byte 16 j of its body on). GHASH is linear, so the hash of that input
// is the hash of the data, XOR the hash of each key stream on its own, XOR the
// hash of the head of tags moved up by the data's blocks. The data is read once;
// each key stream is made once, in the cache, and hashed for every layer above.
class LayeredSivTags : public LayeredTagsPieces {
public:
    explicit LayeredSivTags(const std::vector<ByteView>& phrases) : layers_(phrases.size())
    {
        for (std::size_t q = 0; q < phrases.size(); ++q) {
            Layer& layer = layers_[q];
            DeriveKeys(phrases[q], layer.keys);
            layer.gmac = GmacKeys::Of(layer.keys.hashKey());
            layer.content.emplace(layer.gmac.hashKey);
        }
    }

    ~LayeredSivTags() override
    {
        for (Layer& layer : layers_)
            OPENSSL_cleanse(layer.streams.data(), layer.streams.size());
    }

    bool Keyed() const
    {
        return std::all_of(layers_.begin(), layers_.end(), [](const Layer& layer) { return layer.keys.ok; });
    }

    void Add(std::span<const std::uint8_t> piece) override
    {
        // A part at a time, so every layer's hash finds it in the core's cache.
        for (std::size_t at = 0; at < piece.size(); at += PieceSize) {
            const auto part = piece.subspan(at, std::min(PieceSize, piece.size() - at));
            for (Layer& layer : layers_)
                layer.content->Add(part);
        }
    }

    std::vector<Tag16> Tags() override
    {
        const std::uint64_t length = layers_.empty() ? 0 : layers_[0].content->Length();
        const std::uint64_t blocks = (length + TagSize - 1) / TagSize;
        std::vector<Tag16> tags;
        for (std::size_t q = 0; q < layers_.size(); ++q) {
            Layer& layer = layers_[q];
            std::optional<Block16> head = HeadHash(q, tags);
            if (!head)
                return {};
            Block16 hash = FieldProduct(*head, FieldPower(layer.gmac.hashKey, blocks));
            const Block16 content = layer.content->Value();
            for (std::size_t i = 0; i < hash.size(); ++i)
                hash[i] ^= content[i] ^ layer.streams[i];
            tags.push_back(TagOfMac(layer.keys, GcmTagOfHash(hash, length + TagSize * q, 0, layer.gmac.hashKey, layer.gmac.mask)));
            OPENSSL_cleanse(hash.data(), hash.size());
            if (q + 1 < layers_.size() && !HashKeyStream(q, tags[q], length))
                return {};
        }
        return tags;
    }

private:
    struct Layer {
        DataKeys keys;
        GmacKeys gmac;
        std::optional<GhashStream> content;
        Block16 streams{};  // XOR of the lower layers' key streams' hashes
    };

    // The hash of layer q's head: the tag of each layer t below it, outermost
    // first, under the key streams of the layers from t + 1 up to q - 1.
    std::optional<Block16> HeadHash(std::size_t q, const std::vector<Tag16>& tags)
    {
        GhashStream head(layers_[q].gmac.hashKey);
        bool ok = true;
        for (std::size_t t = q; t-- > 0;) {
            Block16 block = tags[t];
            for (std::size_t pass = t + 1; pass < q; ++pass)
                ok = Aes256Ctr(layers_[pass].keys.ctrKey())
                         .Apply(CounterOf(tags[pass]), pass - t - 1, block.data(), block.data(), TagSize) && ok;
            head.Add(block);
        }
        if (!ok)
            return std::nullopt;
        return head.Value();
    }

    // Adds the hash of layer j's key stream over the data's length, from byte
    // 16 j of its body, to every layer above j. Each thread hashes a part of it;
    // a part's hash moves up by the blocks after it.
    bool HashKeyStream(std::size_t j, const Tag16& tag, std::uint64_t length)
    {
        const Block16 counter = CounterOf(tag);
        const std::size_t size = static_cast<std::size_t>(length);
        const std::vector<std::size_t> bounds = SplitBounds(size, size >= ThreadedFrom ? WorkerCount() : 1, PieceSize);
        const std::size_t parts = bounds.size() - 1, above = layers_.size() - j - 1;
        std::vector<Block16> hashes(parts * above);
        std::vector<char> failed(parts, 0);
        RunShares(parts, [&](std::size_t s) {
            std::vector<std::unique_ptr<GhashStream>> ghashes;
            for (std::size_t q = j + 1; q < layers_.size(); ++q)
                ghashes.push_back(std::make_unique<GhashStream>(layers_[q].gmac.hashKey));
            Aes256Ctr ctr(layers_[j].keys.ctrKey());
            Bytes stream(std::min(PieceSize, std::max<std::size_t>(size, 1)));
            for (std::size_t at = bounds[s]; at < bounds[s + 1]; at += PieceSize) {
                const std::size_t take = std::min(PieceSize, bounds[s + 1] - at);
                if (!ctr.KeyStream(counter, j + at / TagSize, stream.data(), take))
                    failed[s] = 1;
                for (auto& ghash : ghashes)
                    ghash->Add(ByteView(stream.data(), take));
            }
            for (std::size_t k = 0; k < above; ++k)
                hashes[s * above + k] = ghashes[k]->Value();
        });
        if (std::find(failed.begin(), failed.end(), 1) != failed.end())
            return false;
        const std::uint64_t blocks = (length + TagSize - 1) / TagSize;
        for (std::size_t s = 0; s < parts; ++s)
            for (std::size_t k = 0; k < above; ++k) {
                Layer& layer = layers_[j + 1 + k];
                const std::uint64_t after = blocks - (bounds[s + 1] + TagSize - 1) / TagSize;
                const Block16 moved = FieldProduct(hashes[s * above + k], FieldPower(layer.gmac.hashKey, after));
                for (std::size_t i = 0; i < moved.size(); ++i)
                    layer.streams[i] ^= moved[i];
            }
        for (Block16& hash : hashes)
            OPENSSL_cleanse(hash.data(), hash.size());
        return true;
    }

    std::vector<Layer> layers_;
};

} // namespace

std::unique_ptr<LayeredTagsPieces> SivLayeredTags(const std::vector<ByteView>& phrases)
{
    if (!WideGhash::Available())
        return nullptr;
    auto tags = std::make_unique<LayeredSivTags>(phrases);
    if (!tags->Keyed())
        return nullptr;
    return tags;
}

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
