#include "fileprot/chain_pieces.h"

#include "fileprot/cipher_chain.h"
#include "format/constant_time.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace yc {
namespace {

// A stage works on its piece a part at a time, so that each part is still in the
// core's cache for its next pass over it: work(offset in the piece, part).
template <class Work>
bool ForParts(std::span<std::uint8_t> piece, const Work& work)
{
    constexpr std::size_t Part = 256 * 1024;
    for (std::size_t done = 0; done < piece.size(); done += Part)
        if (!work(done, piece.subspan(done, std::min(Part, piece.size() - done))))
            return false;
    return true;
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
bool ChainInPieces::Emit(PieceSource& source, int passes, PiecePipeline& pipeline,
                         const std::vector<PieceSink>& sinks, const Advance& advance)
{
    for (int tagged = passes; tagged >= 1; --tagged) {
        Tag16 head = tags_[tagged - 1];
        for (int pass = tagged; pass < passes; ++pass)
            if (!ciphers_[pass]->ApplyKeyStream(tags_[pass], TagSize * (pass - tagged), head))
                return false;
        for (const PieceSink& sink : sinks)
            if (!sink(head))
                return false;
    }
    // Every reading after the first must see the content the first pass's tag was
    // made from: a writer through a mapping changes a file without a trace in its
    // times, and a tag learned from other content makes a file that never decrypts.
    std::unique_ptr<DataCipherPieces> sameSource = passes > 0 ? crypto_.DataCipherInPieces(FirstPhrase()) : nullptr;
    if (passes > 0 && !sameSource)
        return false;
    std::vector<PiecePipeline::Stage> stages;
    stages.push_back([&](std::uint64_t at, std::span<std::uint8_t> piece) {
        const bool read = ForParts(piece, [&](std::size_t done, std::span<std::uint8_t> part) {
            if (!source.ReadAt(at + done, part)) {
                sourceFailed_ = true;
                return false;
            }
            if (sameSource)
                sameSource->AddToTag(part);
            return true;
        });
        if (read)
            advance(at + piece.size());
        return read;
    });
    if (passes > 0)
        stages.push_back([&](std::uint64_t at, std::span<std::uint8_t> piece) {
            return ForParts(piece, [&](std::size_t done, std::span<std::uint8_t> part) {
                for (int pass = 0; pass < passes; ++pass)
                    if (!ciphers_[pass]->ApplyKeyStream(tags_[pass], at + done + TagSize * pass, part))
                        return false;
                return true;
            });
        });
    for (const PieceSink& sink : sinks)
        stages.push_back([&sink](std::uint64_t, std::span<std::uint8_t> piece) { return sink(piece); });
    if (!pipeline.Run(source.Size(), false, stages))
        return false;
    if (sameSource && !format::EqualInConstantTime(sameSource->Tag(), tags_[0])) {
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
    const auto add = [this](std::span<std::uint8_t> piece) {
        layered_->Add(piece);
        return true;
    };
    const bool read = Emit(source, 0, pipeline, {add}, advance(0));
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
    const auto add = [&cipher](std::span<std::uint8_t> piece) {
        cipher.AddToTag(piece);
        return true;
    };
    const bool emitted = Emit(source, pass, pipeline, {add}, advance);
    if (!emitted)
        return false;
    tags_[pass] = cipher.Tag();
    return true;
}

// Each pass's input starts TagSize bytes further into the payload than the input
// of the pass outside it, with its stored tag; the rest is its body.
bool ChainInPieces::UndoPass(int pass, std::uint64_t at, std::span<std::uint8_t> piece)
{
    const auto p = static_cast<std::size_t>(pass);
    const std::uint64_t inputStart = TagSize * (Passes - 1 - p);
    std::span<std::uint8_t> data =
        piece.subspan(static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), inputStart - std::min(at, inputStart))));
    const std::size_t take = std::min(data.size(), TagSize - tagBytes_[p]);
    std::memcpy(tags_[p].data() + tagBytes_[p], data.data(), take);
    tagBytes_[p] += take;
    data = data.subspan(take);
    return ForParts(data, [&](std::size_t, std::span<std::uint8_t> part) {
        if (!ciphers_[p]->ApplyKeyStream(tags_[p], undone_[p], part))
            return false;
        undone_[p] += part.size();
        ciphers_[p]->AddToTag(part);
        return true;
    });
}

std::span<std::uint8_t> ChainInPieces::ContentOf(std::uint64_t at, std::span<std::uint8_t> piece)
{
    const std::uint64_t contentStart = TagSize * Passes;
    return piece.subspan(
        static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), contentStart - std::min(at, contentStart))));
}

bool ChainInPieces::Verified()
{
    bool sound = true;
    for (int pass = 0; pass < Passes; ++pass)
        sound = tagBytes_[pass] == TagSize && format::EqualInConstantTime(ciphers_[pass]->Tag(), tags_[pass]) && sound;
    return sound;
}

} // namespace yc
