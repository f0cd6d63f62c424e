#pragma once
#include "platform/crypto_services.h"

#include <optional>
#include <stdexcept>

namespace yc {

// A stand-in data cipher whose results a test can write down: the data reversed,
// "|", the pass phrase; or one fixed result when the test sets it. Everything
// else the USB key never calls.
class ScriptedCipher : public CryptoServices {
public:
    std::optional<Bytes> fixedResult;

    Bytes EncryptData(Bytes data, const Text& phrase) override
    {
        if (fixedResult)
            return *fixedResult;
        Bytes result(data.rbegin(), data.rend());
        result.push_back('|');
        const std::string& p = phrase.bytes();
        result.insert(result.end(), p.begin(), p.end());
        return result;
    }

    CryptoPrimitives& Primitives() override { unused(); }
    WorkerPool& Pool() override { unused(); }
    ScryptParams StreamCost() const override { unused(); }
    std::optional<Bytes> DecryptData(Bytes, const Text&) override { unused(); }
    Text DataDigest(const Bytes&) override { unused(); }
    std::unique_ptr<DataCipherPieces> DataCipherInPieces(const Text&) override { unused(); }
    std::unique_ptr<DigestPieces> DataDigestInPieces(int) override { unused(); }
    Text HashFolderPassword(const Text&) override { unused(); }
    bool IsHashedFolderEntry(const Text&) override { unused(); }
    bool VerifyFolderPassword(const Text&, const Text&) override { unused(); }

private:
    [[noreturn]] static void unused() { throw std::logic_error("not a service the USB key uses"); }
};

} // namespace yc
