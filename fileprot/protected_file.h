#pragma once
#include "fileprot/cipher_chain.h"
#include "platform/bytes.h"
#include "platform/crypto_services.h"
#include "platform/text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace yc {

// First item of every protected file.
inline constexpr std::int32_t FileMagic = 89742336;  // 0x05595C00
// Both digests stored in a file are texts of this size.
inline constexpr std::size_t DigestSize = 32;
// What writer and reader both hand to OpenProtected.
inline constexpr int ProtectionLevel = 1;

// Unreadable: the file could not be read through (an I/O error, or a payload
// larger than memory can hold), which says nothing about its content.
enum class ReadOutcome { NotProtected, WrongPassword, Tampered, Unreadable, Valid };

struct VerifyResult {
    ReadOutcome outcome = ReadOutcome::NotProtected;
    Bytes payload;  // only with Valid
};

// Writes magic, password digest, payload digest and payload through one protected
// stream. True only when the complete file is in place; otherwise the target is
// as it was and nothing is left behind.
bool WriteProtectedFile(CryptoServices& crypto, const Text& path, const Text& password, Bytes content);

// Gives the content to protect; nothing when it cannot be read.
using ContentReader = std::function<std::optional<Bytes>()>;
// A look at the source in the last moment: whether it is still the file, and
// the version, that was read; or, for an output, whether it may take its place.
using SourceCheck = std::function<bool()>;
enum class FileWritten { Written, SourceUnreadable, NotWritten };
// WriteProtectedFile with the stream opened before the content is read: the
// stream's key derivation (one core, most of a second) runs while `read` and the
// cipher chain work. The output is a temporary file until the end, so the
// content may come from the target itself. With `unchanged`, a source that
// changed while it was read, or before the output takes its place, counts as
// unreadable and nothing is put in place. A content size known beforehand
// (`expectedSize`, 0 when not) lets the output's room be set aside meanwhile.
FileWritten WriteProtectedFileReading(CryptoServices& crypto, const Text& path, const Text& password,
                                      const ContentReader& read, const SourceCheck& unchanged = {},
                                      std::uint64_t expectedSize = 0);

// Closes a written stream; its file takes its place only while `unchanged`
// (when given) holds.
FileWritten CloseOutput(ProtectedStream& stream, const SourceCheck& unchanged);

// An open stream over an existing file, or null when it cannot be opened.
std::unique_ptr<ProtectedStream> OpenProtectedFile(CryptoServices& crypto, const Text& path, const Text& password);

// Checks magic, password digest and payload digest in that order, reading nothing
// behind a failed check. Closes the stream in every case. The payload is not
// decrypted here: that is DecryptPayload's, after Valid.
VerifyResult VerifyProtectedFile(CryptoServices& crypto, std::unique_ptr<ProtectedStream> stream,
                                 const Text& password);

// What is checked before the payload, and the payload's length.
struct PayloadHead {
    ReadOutcome outcome = ReadOutcome::NotProtected;  // Valid: the payload may be read
    Text storedDigest;
    std::uint64_t length = 0;
};
// Magic, password digest and stored digest, in that order, up to the payload.
PayloadHead ReadPayloadHead(CryptoServices& crypto, ProtectedStream& stream, const Text& password);
// VerifyProtectedFile's rest after ReadPayloadHead: the payload whole in memory.
VerifyResult ReadPayloadInMemory(CryptoServices& crypto, std::unique_ptr<ProtectedStream> stream,
                                 const PayloadHead& head);

} // namespace yc
