#include "fileprot/protected_file.h"
#include "format/openssl_crypto_services.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace yc {
namespace {

using namespace literals;

const std::string DataFolder = YC_FORMAT_DATA;

struct FormatVector {
    const char* file;
    Text password;
    ReadOutcome expected;
};

const char* Name(ReadOutcome outcome)
{
    switch (outcome) {
    case ReadOutcome::NotProtected: return "NotProtected";
    case ReadOutcome::WrongPassword: return "WrongPassword";
    case ReadOutcome::Tampered: return "Tampered";
    case ReadOutcome::Unreadable: return "Unreadable";
    case ReadOutcome::Valid: return "Valid";
    }
    return "?";
}

// Files written by an earlier build (make_format_vectors.cpp), each with the
// outcome a reader must give.
TEST(FormatVectors, EachFileGivesItsOutcome)
{
    const Text password = "密码Ab1"_t;
    const std::vector<FormatVector> vectors = {
        {"valid.ycf", password, ReadOutcome::Valid},
        {"valid.ycf", "密码ab1"_t, ReadOutcome::WrongPassword},
        {"valid.ycf", ""_t, ReadOutcome::WrongPassword},
        {"altered_payload.ycf", password, ReadOutcome::Tampered},
        {"altered_payload_digest.ycf", password, ReadOutcome::Tampered},
        {"altered_password_digest.ycf", password, ReadOutcome::Tampered},
        {"altered_password_digest.ycf", "another"_t, ReadOutcome::WrongPassword},
        {"altered_magic.ycf", password, ReadOutcome::NotProtected},
        {"plain.txt", password, ReadOutcome::NotProtected},
        {"empty.bin", password, ReadOutcome::NotProtected},
        {"truncated_in_header.ycf", password, ReadOutcome::NotProtected},
        {"truncated_in_magic.ycf", password, ReadOutcome::NotProtected},
        {"truncated_after_magic.ycf", password, ReadOutcome::Tampered},
        {"truncated_after_magic.ycf", "another"_t, ReadOutcome::WrongPassword},
        {"truncated_in_payload_digest.ycf", password, ReadOutcome::Tampered},
        {"truncated_in_payload.ycf", password, ReadOutcome::Tampered},
        {"truncated_before_end.ycf", password, ReadOutcome::Tampered},
        {"trailing_bytes.ycf", password, ReadOutcome::Tampered},
    };
    // The stream reads its cost from the file; the services' own cost is for writing.
    OpenSslCryptoServices crypto({1, 1, 1}, 1000);
    for (const FormatVector& v : vectors) {
        auto stream = OpenProtectedFile(crypto, Text::fromUtf8(DataFolder + "/" + v.file), v.password);
        ASSERT_TRUE(stream) << v.file;
        VerifyResult result = VerifyProtectedFile(crypto, std::move(stream), v.password);
        EXPECT_STREQ(Name(result.outcome), Name(v.expected)) << v.file << " with " << v.password.toUtf8();
        EXPECT_EQ(result.payload.empty(), v.expected != ReadOutcome::Valid) << v.file;
    }
}

TEST(FormatVectors, ValidFileDecryptsToItsContent)
{
    OpenSslCryptoServices crypto({1, 1, 1}, 1000);
    std::ifstream in(DataFolder + "/content.txt", std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(content.empty());
    const Text path = Text::fromUtf8(DataFolder + "/valid.ycf");
    VerifyResult result = VerifyProtectedFile(crypto, OpenProtectedFile(crypto, path, "密码Ab1"_t), "密码Ab1"_t);
    ASSERT_EQ(result.outcome, ReadOutcome::Valid);
    std::optional<Bytes> back = DecryptPayload(crypto, std::move(result.payload), "密码Ab1"_t);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(std::string(back->begin(), back->end()), content);
}

// Every chunk and the payload digest are sound: only the cipher chain can tell
// that no chain made this payload.
TEST(FormatVectors, ThePayloadOfNoChainIsRefusedByTheChain)
{
    OpenSslCryptoServices crypto({1, 1, 1}, 1000);
    const Text path = Text::fromUtf8(DataFolder + "/foreign_chain.ycf");
    VerifyResult result = VerifyProtectedFile(crypto, OpenProtectedFile(crypto, path, "密码Ab1"_t), "密码Ab1"_t);
    ASSERT_EQ(result.outcome, ReadOutcome::Valid);
    EXPECT_FALSE(DecryptPayload(crypto, std::move(result.payload), "密码Ab1"_t).has_value());
}

} // namespace
} // namespace yc
