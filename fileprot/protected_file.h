#pragma once
#include "fileprot/cipher_chain.h"
#include "platform/bytes.h"
#include "platform/crypto_services.h"
#include "platform/text.h"

#include <cstdint>
#include <memory>

namespace yc {

// First item of every protected file.
inline constexpr std::int32_t FileMagic = 89742336;  // 0x05595C00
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

// An open stream over an existing file, or null when it cannot be opened.
std::unique_ptr<ProtectedStream> OpenProtectedFile(CryptoServices& crypto, const Text& path, const Text& password);

// Checks magic, password digest and payload digest in that order, reading nothing
// behind a failed check. Closes the stream in every case. The payload is not
// decrypted here: that is DecryptPayload's, after Valid.
VerifyResult VerifyProtectedFile(CryptoServices& crypto, std::unique_ptr<ProtectedStream> stream,
                                 const Text& password);

} // namespace yc
