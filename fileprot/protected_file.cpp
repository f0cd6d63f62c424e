/*
 * Fixes the item order that writing and reading a protected file share, and sizes the result.
 * WriteFileHead puts magic and password digest first; the payload's digest and the payload must
 * follow. ReadPayloadHead takes them in that order and stops at the first failed check, so both
 * sides must change together.
 */
#include "fileprot/protected_file.h"

#include "format/stream_writer.h"

namespace yc {

std::uint64_t ProtectedFileSize(std::uint64_t contentSize)
{
    using format::StoredItemSize;
    // Content of 100 bytes makes a payload item of 148; empty content still makes one of 48.
    return format::HeaderSize + format::IntegerRecordSize + 2 * StoredItemSize(DigestSize) +
           StoredItemSize(contentSize + ChainGrowth) + StoredItemSize(0);
}

FileResult FailedCommit(const MayReplace& mayReplace)
{
    // The check is asked again after the failure; without one the answer is NotWritten.
    return mayReplace && !mayReplace() ? FileResult::SourceUnreadable : FileResult::NotWritten;
}

std::optional<format::StreamHeader> NewStreamHeader(CryptoServices& crypto)
{
    format::Salt salt{};
    // No random bytes, no header: the zeroed salt is never used.
    if (!crypto.Primitives().RandomBytes(salt))
        return std::nullopt;
    return format::StreamHeader::New(ProtectionLevel, crypto.StreamCost(), salt);
}

void WriteFileHead(CryptoServices& crypto, format::StreamWriter& writer, const Text& password)
{
    writer.WriteInt32(FileMagic);
    writer.WriteText(crypto.DataDigest(toBytes(password)));
}

PayloadHead ReadPayloadHead(CryptoServices& crypto, format::StreamReader& reader, const Text& password)
{
    PayloadHead head;
    if (reader.ReadInt32() != FileMagic)
        return head;
    const Text storedPasswordDigest = reader.ReadText(DigestSize);
    if (storedPasswordDigest != crypto.DataDigest(toBytes(password))) {
        // The stream's header proves the password: a digest that cannot be read
        // after it is damage, and "wrong password" would send the user guessing;
        // so would a read, or a key derivation, that failed before the proof.
        const bool damaged = reader.PasswordAccepted() && storedPasswordDigest.empty();
        // A failed read outranks damage, and damage outranks a wrong password.
        head.result = reader.ReadFailed() ? FileResult::SourceUnreadable
                      : damaged           ? FileResult::Tampered
                                          : FileResult::WrongPassword;
        return head;
    }
    head.storedDigest = reader.ReadText(DigestSize);
    const std::optional<format::ItemPlace> payload = reader.BeginBlock();
    head.result = payload               ? FileResult::Done
                  : reader.ReadFailed() ? FileResult::SourceUnreadable
                                        : FileResult::Tampered;
    // On failure the place keeps its default, so callers must test the result first.
    if (payload)
        head.payload = *payload;
    return head;
}

} // namespace yc
