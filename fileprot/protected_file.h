#pragma once
#include "fileprot/file_result.h"
#include "format/stream_reader.h"
#include "format/stream_writer.h"
#include "platform/crypto_services.h"
#include "platform/file_pieces.h"
#include "platform/text.h"

#include <cstdint>
#include <optional>

// A protected file: one protected stream holding the magic, the password's
// digest, the payload's digest and the payload, which is the content under
// the cipher chain.
namespace yc {

// First item of every protected file.
inline constexpr std::int32_t FileMagic = 89742336;  // 0x05595C00
// Both digests stored in a file are texts of this size.
inline constexpr std::size_t DigestSize = 32;
// What writer and reader both put into, and expect of, the stream's header.
inline constexpr int ProtectionLevel = 1;
// The chain's three tags: the payload is this much longer than the content.
inline constexpr std::uint64_t ChainGrowth = 3 * 16;

// The size of the protected file of a content of `contentSize` bytes.
std::uint64_t ProtectedFileSize(std::uint64_t contentSize);

// An output that did not take its place: a source changed since it was read
// (the last-moment check said no), or an output that could not be written.
FileResult FailedCommit(const MayReplace& mayReplace);

// A new stream's header at the crypto services' cost, with a fresh salt;
// nothing when no salt can be had.
std::optional<format::StreamHeader> NewStreamHeader(CryptoServices& crypto);

// Magic and password digest, as every file starts.
void WriteFileHead(CryptoServices& crypto, format::StreamWriter& writer, const Text& password);

// What is checked before the payload, and where the payload lies.
struct PayloadHead {
    FileResult result = FileResult::NotProtected;  // Done: the payload may be read
    Text storedDigest;
    format::ItemPlace payload;
};
// Magic, password digest and stored digest, in that order, up to the payload;
// nothing behind a failed check is read.
PayloadHead ReadPayloadHead(CryptoServices& crypto, format::StreamReader& reader, const Text& password);

} // namespace yc
