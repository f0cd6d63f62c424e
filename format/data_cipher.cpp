#include "format/data_cipher.h"

#include "format/ciphers.h"
#include "format/constant_time.h"
#include "format/parallel.h"
#include "format/secret.h"
#include "format/wide_ghash.h"
#include "platform/secure_wipe.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace yc::format {
namespace {

constexpr std::string_view KeyLabel = "yanchuan data cipher v1";
// The body passes a part at a time through a small buffer, which lets it move
// by the tag's width inside the one buffer it lives in, and keeps each part in
// the core's cache while it is worked on.
constexpr std::size_t PartSize = 256 * 1024;
// Below this, sharing the work out costs more than it saves.
constexpr std::size_t SharedFrom = 1024 * 1024;

std::size_t SharesFor(const Engine& engine, std::size_t size)
{
    return size >= SharedFrom ? engine.pool.Cores() : 1;
}

struct DataKeys {
    Secret<96> material;
    bool ok = false;
    const std::uint8_t* hashKey() const { return material.data(); }
    const std::uint8_t* tagKey() const { return material.data() + 32; }
    const std::uint8_t* ctrKey() const { return material.data() + 64; }
};

void DeriveKeys(CryptoPrimitives& primitives, ByteView phrase, DataKeys& keys)
{
    keys.ok = primitives.Hkdf(phrase, {}, BytesOf(KeyLabel), keys.material.bytes);
}

Block16 TagOfMac(CryptoPrimitives& primitives, const DataKeys& keys, Block16 mac)
{
    Block16 tag{};
    primitives.Aes256Block(keys.tagKey(), mac, tag);
    secureWipe(mac.data(), mac.size());
    return tag;
}

Block16 TagOf(CryptoPrimitives& primitives, const DataKeys& keys, ByteView plain)
{
    GmacStream gmac(primitives, keys.hashKey());
    gmac.Add(plain);
    return TagOfMac(primitives, keys, gmac.Finish());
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
// a contiguous share; the 16 bytes at a share's edge that its neighbour
// overwrites are set aside before the threads start.
bool ShiftingCtr(Engine& engine, std::uint8_t* buffer, std::size_t size, const std::uint8_t* ctrKey,
                 const Block16& counter, Shift shift)
{
    const std::vector<std::size_t> bounds = SplitBounds(size, SharesFor(engine, size), PartSize);
    const std::size_t shares = bounds.size() - 1;
    const std::size_t in = shift == Shift::Up ? 0 : TagSize;
    const std::size_t out = shift == Shift::Up ? TagSize : 0;

    // Up: a share's first input block is overwritten by the share below it.
    // Down: a share's last input block is overwritten by the share above it.
    std::vector<Block16> edges(shares);
    for (std::size_t s = 0; s < shares; ++s) {
        std::size_t at = shift == Shift::Up ? bounds[s] : bounds[s + 1];
        if (shift == Shift::Up ? s > 0 : s + 1 < shares)
            std::memcpy(edges[s].data(), buffer + at + in - (shift == Shift::Up ? 0 : TagSize), TagSize);
    }

    std::vector<char> failed(shares, 0);
    engine.pool.RunShares(shares, [&](std::size_t s) {
        Aes256Ctr ctr(engine.primitives, ctrKey);
        Bytes part(std::min(PartSize, size));
        const std::size_t begin = bounds[s], end = bounds[s + 1];
        const std::size_t count = (end - begin + PartSize - 1) / PartSize;
        for (std::size_t k = 0; k < count; ++k) {
            // Up walks backwards, so no part overwrites input not yet read.
            std::size_t index = shift == Shift::Up ? count - 1 - k : k;
            std::size_t at = begin + index * PartSize;
            std::size_t length = std::min(PartSize, end - at);
            // A neighbour may be writing the edge block by now: it is read from the
            // copy saved before the threads started, never from the buffer.
            const std::size_t head = shift == Shift::Up && s > 0 && at == begin ? std::min(TagSize, length) : 0;
            const std::size_t tail = shift == Shift::Down && s + 1 < shares && at + length == end ? TagSize : 0;
            std::memcpy(part.data(), edges[s].data(), head);
            std::memcpy(part.data() + head, buffer + at + in + head, length - head - tail);
            std::memcpy(part.data() + length - tail, edges[s].data(), tail);
            if (!ctr.Apply(counter, at / TagSize, part.data(), part.data(), length))
                failed[s] = 1;
            std::memcpy(buffer + at + out, part.data(), length);
        }
    });
    for (Block16& edge : edges)
        secureWipe(edge.data(), edge.size());
    return std::find(failed.begin(), failed.end(), 1) == failed.end();
}

class SivPieces : public DataCipherPieces {
public:
    SivPieces(Engine& engine, ByteView phrase) : engine_(engine)
    {
        DeriveKeys(engine.primitives, phrase, keys_);
        gmac_.emplace(engine.primitives, keys_.hashKey());
    }
    bool Keyed() const { return keys_.ok; }

    void AddToTag(std::span<const std::uint8_t> piece) override { gmac_->Add(piece); }
    Tag16 Tag() override { return TagOfMac(engine_.primitives, keys_, gmac_->Finish()); }

    bool ApplyKeyStream(const Tag16& tag, std::uint64_t offset, std::span<std::uint8_t> data) override
    {
        const Block16 counter = CounterOf(tag);
        // A start inside a block: that block's key stream by hand, the rest whole blocks.
        const std::size_t into = static_cast<std::size_t>(offset % TagSize);
        if (into != 0) {
            Block16 stream{};
            if (!Aes256Ctr(engine_.primitives, keys_.ctrKey())
                     .Apply(counter, offset / TagSize, stream.data(), stream.data(), TagSize))
                return false;
            const std::size_t head = std::min(data.size(), TagSize - into);
            for (std::size_t i = 0; i < head; ++i)
                data[i] ^= stream[into + i];
            secureWipe(stream.data(), stream.size());
            data = data.subspan(head);
            offset += head;
        }
        const std::uint64_t firstBlock = offset / TagSize;
        const std::vector<std::size_t> bounds = SplitBounds(data.size(), SharesFor(engine_, data.size()), PartSize);
        std::vector<char> failed(bounds.size() - 1, 0);
        engine_.pool.RunShares(bounds.size() - 1, [&](std::size_t s) {
            std::uint8_t* at = data.data() + bounds[s];
            failed[s] = !Aes256Ctr(engine_.primitives, keys_.ctrKey())
                             .Apply(counter, firstBlock + bounds[s] / TagSize, at, at, bounds[s + 1] - bounds[s]);
        });
        return std::find(failed.begin(), failed.end(), 1) == failed.end();
    }

private:
    Engine& engine_;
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
    LayeredSivTags(Engine& engine, const std::vector<ByteView>& phrases) : engine_(engine), layers_(phrases.size())
    {
        for (std::size_t q = 0; q < phrases.size(); ++q) {
            Layer& layer = layers_[q];
            DeriveKeys(engine.primitives, phrases[q], layer.keys);
            layer.gmac = GmacKeys::Of(engine.primitives, layer.keys.hashKey());
            layer.content.emplace(layer.gmac.hashKey);
        }
    }

    ~LayeredSivTags() override
    {
        for (Layer& layer : layers_)
            secureWipe(layer.streams.data(), layer.streams.size());
    }

    bool Keyed() const
    {
        return std::all_of(layers_.begin(), layers_.end(), [](const Layer& layer) { return layer.keys.ok; });
    }

    void Add(std::span<const std::uint8_t> piece) override
    {
        // A part at a time, so every layer's hash finds it in the core's cache.
        for (std::size_t at = 0; at < piece.size(); at += PartSize) {
            const auto part = piece.subspan(at, std::min(PartSize, piece.size() - at));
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
            tags.push_back(TagOfMac(engine_.primitives, layer.keys, GcmTagOfHash(hash, length + TagSize * q, 0, layer.gmac.hashKey, layer.gmac.mask)));
            secureWipe(hash.data(), hash.size());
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
                ok = Aes256Ctr(engine_.primitives, layers_[pass].keys.ctrKey())
                         .Apply(CounterOf(tags[pass]), pass - t - 1, block.data(), block.data(), TagSize) && ok;
            head.Add(block);
        }
        if (!ok)
            return std::nullopt;
        return head.Value();
    }

    // Adds the hash of layer j's key stream over the data's length, from byte
    // 16 j of its body, to every layer above j. Each thread hashes a share of
    // it; a share's hash moves up by the blocks after it.
    bool HashKeyStream(std::size_t j, const Tag16& tag, std::uint64_t length)
    {
        const Block16 counter = CounterOf(tag);
        const std::size_t size = static_cast<std::size_t>(length);
        const std::vector<std::size_t> bounds = SplitBounds(size, SharesFor(engine_, size), PartSize);
        const std::size_t shares = bounds.size() - 1, above = layers_.size() - j - 1;
        std::vector<Block16> hashes(shares * above);
        std::vector<char> failed(shares, 0);
        engine_.pool.RunShares(shares, [&](std::size_t s) {
            std::vector<std::unique_ptr<GhashStream>> ghashes;
            for (std::size_t q = j + 1; q < layers_.size(); ++q)
                ghashes.push_back(std::make_unique<GhashStream>(layers_[q].gmac.hashKey));
            Aes256Ctr ctr(engine_.primitives, layers_[j].keys.ctrKey());
            Bytes stream(std::min(PartSize, std::max<std::size_t>(size, 1)));
            for (std::size_t at = bounds[s]; at < bounds[s + 1]; at += PartSize) {
                const std::size_t take = std::min(PartSize, bounds[s + 1] - at);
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
        for (std::size_t s = 0; s < shares; ++s)
            for (std::size_t k = 0; k < above; ++k) {
                Layer& layer = layers_[j + 1 + k];
                const std::uint64_t after = blocks - (bounds[s + 1] + TagSize - 1) / TagSize;
                const Block16 moved = FieldProduct(hashes[s * above + k], FieldPower(layer.gmac.hashKey, after));
                for (std::size_t i = 0; i < moved.size(); ++i)
                    layer.streams[i] ^= moved[i];
            }
        for (Block16& hash : hashes)
            secureWipe(hash.data(), hash.size());
        return true;
    }

    Engine& engine_;
    std::vector<Layer> layers_;
};

} // namespace

std::unique_ptr<LayeredTagsPieces> SivLayeredTags(Engine& engine, const std::vector<ByteView>& phrases)
{
    if (!WideGhash::Available())
        return nullptr;
    auto tags = std::make_unique<LayeredSivTags>(engine, phrases);
    if (!tags->Keyed())
        return nullptr;
    return tags;
}

std::unique_ptr<DataCipherPieces> SivInPieces(Engine& engine, ByteView phrase)
{
    auto pieces = std::make_unique<SivPieces>(engine, phrase);
    if (!pieces->Keyed())
        return nullptr;
    return pieces;
}

Bytes SivEncrypt(Engine& engine, Bytes data, ByteView phrase)
{
    DataKeys keys;
    DeriveKeys(engine.primitives, phrase, keys);
    if (!keys.ok)
        return {};
    const std::size_t size = data.size();
    const Block16 tag = TagOf(engine.primitives, keys, data);
    data.resize(size + TagSize);
    if (!ShiftingCtr(engine, data.data(), size, keys.ctrKey(), CounterOf(tag), Shift::Up))
        return {};
    std::memcpy(data.data(), tag.data(), TagSize);
    return data;
}

std::optional<Bytes> SivDecrypt(Engine& engine, Bytes data, ByteView phrase)
{
    if (data.size() < TagSize)
        return std::nullopt;
    DataKeys keys;
    DeriveKeys(engine.primitives, phrase, keys);
    if (!keys.ok)
        return std::nullopt;
    const std::size_t size = data.size() - TagSize;
    Block16 stored;
    std::memcpy(stored.data(), data.data(), TagSize);
    if (!ShiftingCtr(engine, data.data(), size, keys.ctrKey(), CounterOf(stored), Shift::Down))
        return std::nullopt;
    data.resize(size);
    const Block16 fresh = TagOf(engine.primitives, keys, data);
    if (!EqualInConstantTime(fresh, stored))
        return std::nullopt;
    return data;
}

} // namespace yc::format
