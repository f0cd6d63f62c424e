#include "fileprot/protected_file.h"

namespace yc {

FileWritten CloseOutput(ProtectedStream& stream, const SourceCheck& unchanged)
{
    // A full disk must not read as success: only a complete file counts. The
    // output may replace the source itself, so a version saved meanwhile would
    // be lost with it: the source is looked at once more at the last moment.
    if (stream.CloseStreamIf(unchanged))
        return FileWritten::Written;
    return unchanged && !unchanged() ? FileWritten::SourceUnreadable : FileWritten::NotWritten;
}

bool WriteProtectedFile(CryptoServices& crypto, const Text& path, const Text& password, Bytes content)
{
    return WriteProtectedFileReading(crypto, path, password, [&content] { return std::move(content); }) ==
           FileWritten::Written;
}

FileWritten WriteProtectedFileReading(CryptoServices& crypto, const Text& path, const Text& password,
                                      const ContentReader& read, const SourceCheck& unchanged,
                                      std::uint64_t expectedSize)
{
    std::unique_ptr<ProtectedStream> stream = crypto.OpenProtected(path, StreamMode::WriteNew, password,
                                                                   ProtectionLevel);
    if (!stream)
        return FileWritten::NotWritten;
    if (expectedSize > 0)
        stream->SetAsideRoom(expectedSize);
    stream->WriteInt32(FileMagic);
    stream->WriteText(crypto.DataDigest(toBytes(password)));
    std::optional<Bytes> content = read();
    // Written to while it was read, the content may mix two versions.
    if (!content || (unchanged && !unchanged()))
        return FileWritten::SourceUnreadable;  // the stream, never closed, puts nothing in place
    Bytes payload = EncryptContent(crypto, std::move(*content), password);
    if (payload.empty())
        return FileWritten::NotWritten;
    stream->WriteText(crypto.DataDigest(payload));
    stream->WriteBlock(payload);
    return CloseOutput(*stream, unchanged);
}

std::unique_ptr<ProtectedStream> OpenProtectedFile(CryptoServices& crypto, const Text& path, const Text& password)
{
    return crypto.OpenProtected(path, StreamMode::Read, password, ProtectionLevel);
}

PayloadHead ReadPayloadHead(CryptoServices& crypto, ProtectedStream& stream, const Text& password)
{
    PayloadHead head;
    if (stream.ReadInt32() != FileMagic)
        return head;
    const Text storedPasswordDigest = stream.ReadText(DigestSize);
    if (storedPasswordDigest != crypto.DataDigest(toBytes(password))) {
        // The stream's header proves the password: a digest that cannot be read
        // after it is damage, and "wrong password" would send the user guessing;
        // so would a read, or a key derivation, that failed before the proof.
        const bool damaged = stream.PasswordAccepted() && storedPasswordDigest.empty();
        head.outcome = stream.ReadFailed() ? ReadOutcome::Unreadable
                       : damaged           ? ReadOutcome::Tampered
                                           : ReadOutcome::WrongPassword;
        return head;
    }
    head.storedDigest = stream.ReadText(DigestSize);
    const std::optional<std::uint64_t> length = stream.BeginReadBlock();
    head.outcome = length ? ReadOutcome::Valid : stream.ReadFailed() ? ReadOutcome::Unreadable : ReadOutcome::Tampered;
    head.length = length.value_or(0);
    return head;
}

VerifyResult VerifyProtectedFile(CryptoServices& crypto, std::unique_ptr<ProtectedStream> stream,
                                 const Text& password)
{
    if (!stream)
        return {};
    const PayloadHead head = ReadPayloadHead(crypto, *stream, password);
    return ReadPayloadInMemory(crypto, std::move(stream), head);
}

VerifyResult ReadPayloadInMemory(CryptoServices& crypto, std::unique_ptr<ProtectedStream> stream,
                                 const PayloadHead& head)
{
    auto finish = [&stream](ReadOutcome outcome, Bytes payload = {}) {
        stream->CloseStream();
        return VerifyResult{outcome, std::move(payload)};
    };
    if (head.outcome != ReadOutcome::Valid)
        return finish(head.outcome);
    std::optional<Bytes> payload = stream->ReadWholeBlock();
    if (!payload)
        return finish(stream->ReadFailed() ? ReadOutcome::Unreadable : ReadOutcome::Tampered);
    if (head.storedDigest != crypto.DataDigest(*payload) || !stream->AtEnd())
        return finish(ReadOutcome::Tampered);
    return finish(ReadOutcome::Valid, std::move(*payload));
}

} // namespace yc
