#include "fileprot/chain_pieces.h"

#include "fileprot/cipher_chain.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace yc {
namespace {

constexpr std::size_t TagSize = 16;

// Compares without stopping at the first difference.
bool SameTag(const Tag16& a, const Tag16& b)
{
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= a[i] ^ b[i];
    return difference == 0;
}

} // namespace

std::unique_ptr<ChainInPieces> ChainInPieces::Create(CryptoServices& crypto, const Text& password)
{
    std::unique_ptr<ChainInPieces> chain(new ChainInPieces(crypto));
    const Text phrases[Passes] = {FirstPhrase(), SecondPhrase(), password};
    for (int pass = 0; pass < Passes; ++pass)
        if (!(chain->ciphers_[pass] = crypto.DataCipherInPieces(phrases[pass])))
            return nullptr;
    chain->layered_ = crypto.LayeredTagsInPieces(std::vector<Text>(std::begin(phrases), std::end(phrases)));
    return chain;
}

// The output of the first `passes` passes is the last pass's tag, then the pass
// before's tag under the last key stream, and so on, then the content under every
// key stream. A byte at offset q of one pass's output is at q + 16 in the next.
bool ChainInPieces::Emit(PieceSource& source, int passes, PiecePipeline& pipeline, const PieceSink& early,
                         const PieceSink& late, const Advance& advance)
{
    for (int tagged = passes; tagged >= 1; --tagged) {
        Tag16 head = tags_[tagged - 1];
        for (int pass = tagged; pass < passes; ++pass)
            if (!ciphers_[pass]->ApplyKeyStream(tags_[pass], TagSize * (pass - tagged), head))
                return false;
        if ((early && !early(head)) || !late(head))
            return false;
    }
    // Every reading after the first must see the content the first pass's tag was
    // made from: a writer through a mapping changes a file without a trace in its
    // times, and a tag learned from other content makes a file that never decrypts.
    std::unique_ptr<DataCipherPieces> sameSource = passes > 0 ? crypto_.DataCipherInPieces(FirstPhrase()) : nullptr;
    if (passes > 0 && !sameSource)
        return false;
    const std::uint64_t size = source.Size();
    const auto readAndApply = [&](std::uint64_t at, std::span<std::uint8_t> piece) {
        // A part at a time, so the key streams and `early` find it still in the
        // core's cache.
        constexpr std::size_t Part = 256 * 1024;
        for (std::size_t done = 0; done < piece.size(); done += Part) {
            const auto part = piece.subspan(done, std::min(Part, piece.size() - done));
            if (!source.ReadAt(at + done, part)) {
                sourceFailed_ = true;
                return false;
            }
            if (sameSource)
                sameSource->AddToTag(part);
            for (int pass = 0; pass < passes; ++pass)
                if (!ciphers_[pass]->ApplyKeyStream(tags_[pass], at + done + TagSize * pass, part))
                    return false;
            if (early && !early(part))
                return false;
        }
        advance(at + piece.size());
        return true;
    };
    if (!pipeline.Run(size, false, readAndApply,
                      [&late](std::uint64_t, std::span<std::uint8_t> piece) { return late(piece); }))
        return false;
    if (sameSource && !SameTag(sameSource->Tag(), tags_[0])) {
        sourceFailed_ = true;
        return false;
    }
    return true;
}

bool ChainInPieces::LearnTags(PieceSource& source, PiecePipeline& pipeline,
                              const std::function<Advance(int reading)>& advance)
{
    if (!layered_) {
        for (int pass = 0; pass < Passes; ++pass)
            if (!LearnTag(source, pass, pipeline, advance(pass)))
                return false;
        return true;
    }
    const bool read = Emit(source, 0, pipeline, {}, [this](std::span<std::uint8_t> piece) {
        layered_->Add(piece);
        return true;
    }, advance(0));
    if (!read)
        return false;
    const std::vector<Tag16> tags = layered_->Tags();
    if (tags.size() != Passes)
        return false;
    std::copy(tags.begin(), tags.end(), tags_.begin());
    return true;
}

bool ChainInPieces::LearnTag(PieceSource& source, int pass, PiecePipeline& pipeline, const Advance& advance)
{
    DataCipherPieces& cipher = *ciphers_[pass];
    const bool emitted = Emit(source, pass, pipeline, {}, [&cipher](std::span<std::uint8_t> piece) {
        cipher.AddToTag(piece);
        return true;
    }, advance);
    if (!emitted)
        return false;
    tags_[pass] = cipher.Tag();
    return true;
}

// Each pass takes its stored tag from the front of its input, undoes its key
// stream over the rest and hands that to the pass before it.
bool ChainInPieces::Undo(std::span<std::uint8_t> payload, const PieceSink& sink)
{
    std::span<std::uint8_t> data = payload;
    for (int pass = Passes - 1; pass >= 0; --pass) {
        const std::size_t take = std::min(data.size(), TagSize - tagBytes_[pass]);
        std::memcpy(tags_[pass].data() + tagBytes_[pass], data.data(), take);
        tagBytes_[pass] += take;
        data = data.subspan(take);
        if (data.empty())
            return true;
        if (!ciphers_[pass]->ApplyKeyStream(tags_[pass], undone_[pass], data))
            return false;
        undone_[pass] += data.size();
        ciphers_[pass]->AddToTag(data);
    }
    return sink(data);
}

bool ChainInPieces::Verified()
{
    bool sound = true;
    for (int pass = 0; pass < Passes; ++pass)
        sound = tagBytes_[pass] == TagSize && SameTag(ciphers_[pass]->Tag(), tags_[pass]) && sound;
    return sound;
}

} // namespace yc
