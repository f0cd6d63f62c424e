#include "fileprot/protected_file.h"

namespace yc {

bool WriteProtectedFile(CryptoServices& crypto, const Text& path, const Text& password, Bytes content)
{
    std::unique_ptr<ProtectedStream> stream = crypto.OpenProtected(path, StreamMode::WriteNew, password,
                                                                   ProtectionLevel);
    if (!stream)
        return false;
    stream->WriteInt32(FileMagic);
    stream->WriteText(crypto.DataDigest(toBytes(password)));
    Bytes payload = EncryptContent(crypto, std::move(content), password);
    if (payload.empty())
        return false;  // the stream, never closed, puts nothing in place
    stream->WriteText(crypto.DataDigest(payload));
    stream->WriteBlock(payload);
    // A full disk must not read as success: only a complete file counts.
    return stream->CloseStream();
}

std::unique_ptr<ProtectedStream> OpenProtectedFile(CryptoServices& crypto, const Text& path, const Text& password)
{
    return crypto.OpenProtected(path, StreamMode::Read, password, ProtectionLevel);
}

VerifyResult VerifyProtectedFile(CryptoServices& crypto, std::unique_ptr<ProtectedStream> stream,
                                 const Text& password)
{
    constexpr std::size_t DigestSize = 32;
    if (!stream)
        return {};
    auto finish = [&stream](ReadOutcome outcome, Bytes payload = {}) {
        stream->CloseStream();
        return VerifyResult{outcome, std::move(payload)};
    };
    if (stream->ReadInt32() != FileMagic)
        return finish(ReadOutcome::NotProtected);
    if (stream->ReadText(DigestSize) != crypto.DataDigest(toBytes(password)))
        return finish(ReadOutcome::WrongPassword);
    Text storedDigest = stream->ReadText(DigestSize);
    Bytes payload = stream->ReadBlock();
    if (stream->ReadFailed())
        return finish(ReadOutcome::Unreadable);
    if (storedDigest != crypto.DataDigest(payload))
        return finish(ReadOutcome::Tampered);
    return finish(ReadOutcome::Valid, std::move(payload));
}

} // namespace yc
