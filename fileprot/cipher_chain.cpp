#include "fileprot/cipher_chain.h"

namespace yc {

using namespace literals;

Text FirstPhrase()
{
    return " h8d2W4p7s9K；、*"_t;
}

Text SecondPhrase()
{
    return " m4kzt-~*!+%pwa"_t;
}

Bytes EncryptContent(CryptoServices& crypto, Bytes content, const Text& password)
{
    // Every sound pass gives at least its tag, so an empty result is a failed
    // pass, which the passes after it must not turn into a valid-looking payload.
    Bytes a = crypto.EncryptData(std::move(content), FirstPhrase());
    if (a.empty())
        return {};
    Bytes b = crypto.EncryptData(std::move(a), SecondPhrase());
    if (b.empty())
        return {};
    return crypto.EncryptData(std::move(b), password);
}

std::optional<Bytes> DecryptPayload(CryptoServices& crypto, Bytes payload, const Text& password)
{
    std::optional<Bytes> b = crypto.DecryptData(std::move(payload), password);
    if (!b)
        return std::nullopt;
    std::optional<Bytes> a = crypto.DecryptData(std::move(*b), SecondPhrase());
    if (!a)
        return std::nullopt;
    return crypto.DecryptData(std::move(*a), FirstPhrase());
}

} // namespace yc
