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
    Bytes a = crypto.EncryptData(std::move(content), FirstPhrase());
    Bytes b = crypto.EncryptData(std::move(a), SecondPhrase());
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
