#pragma once
#include "platform/bytes.h"
#include "format/engine.h"
#include "platform/crypto_services.h"

#include <memory>
#include <optional>
#include <vector>

namespace yc::format {

// Deterministic authenticated encryption in the SIV form (the structure of
// AES-GCM-SIV from GMAC, AES and CTR): tag || CTR body. Keys come from the phrase.
// Both work in place on the moved-in data and grow or shrink it by the tag.
Bytes SivEncrypt(Engine& engine, Bytes data, ByteView phrase);
// Nothing when the tag does not match the data.
std::optional<Bytes> SivDecrypt(Engine& engine, Bytes data, ByteView phrase);
// The same cipher piece by piece; null when the keys cannot be made.
std::unique_ptr<DataCipherPieces> SivInPieces(Engine& engine, ByteView phrase);
// The tags of the cipher layered once for each phrase, innermost first, from one
// reading of the innermost data; null without the wide carry-less multiply.
std::unique_ptr<LayeredTagsPieces> SivLayeredTags(Engine& engine, const std::vector<ByteView>& phrases);

} // namespace yc::format
