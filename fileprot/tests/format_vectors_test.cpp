/*
 * Opens a fixed set of sample files through ProtectedFileReading and holds the reader to the
 * outcome expected for each. The tests run under both work plans, so holding a file whole and
 * working it in pieces must agree. The first test compares Check and Verify against one table, the
 * second decrypts a sound file and compares its bytes. The last uses a file that passes Check and
 * is refused once its payload is really decrypted.
 */
#include "fileprot/tests/protected_file_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace yc {
namespace {

using namespace literals;

const std::string DataFolder = YC_FORMAT_DATA;

// The password is the one tried on reading, which need not be the one the file was written with.
struct FormatVector {
    const char* file;
    Text password;
    FileResult expected;
};

// Turns a result into text so that a failed comparison prints the outcome's name. The switch has
// no default, which lets a compiler warn when a new FileResult is not listed.
const char* Name(FileResult result)
{
    switch (result) {
    case FileResult::Done: return "Done";
    case FileResult::NotProtected: return "NotProtected";
    case FileResult::WrongPassword: return "WrongPassword";
    case FileResult::Tampered: return "Tampered";
    case FileResult::SourceUnreadable: return "SourceUnreadable";
    case FileResult::NotWritten: return "NotWritten";
    }
    return "?";
}

Text Vector(const char* file) { return Text::fromUtf8(DataFolder + "/" + file); }

// Held whole, and in pieces smaller than a chunk.
const WorkPlan Plans[] = {testing_support::HeldWhole(), testing_support::InPieces(64 * 1024)};

// Files written by an earlier build (make_format_vectors.cpp), each with the
// outcome a reader must give.
TEST(FormatVectors, EachFileGivesItsOutcome)
{
    const Text password = "密码Ab1"_t;
    // Pairs that differ only in password fix which error comes first. Cut at 73 bytes, inside the
    // magic record, a file is NotProtected. Cut at 75, just after that record, the password can
    // already be judged: the right one gives Tampered, another gives WrongPassword.
    const std::vector<FormatVector> vectors = {
        {"valid.ycf", password, FileResult::Done},
        {"valid.ycf", "密码ab1"_t, FileResult::WrongPassword},
        {"valid.ycf", ""_t, FileResult::WrongPassword},
        {"altered_payload.ycf", password, FileResult::Tampered},
        {"altered_payload_digest.ycf", password, FileResult::Tampered},
        {"altered_password_digest.ycf", password, FileResult::Tampered},
        {"altered_password_digest.ycf", "another"_t, FileResult::WrongPassword},
        {"altered_magic.ycf", password, FileResult::NotProtected},
        {"plain.txt", password, FileResult::NotProtected},
        {"empty.bin", password, FileResult::NotProtected},
        {"truncated_in_header.ycf", password, FileResult::NotProtected},
        {"truncated_in_magic.ycf", password, FileResult::NotProtected},
        {"truncated_after_magic.ycf", password, FileResult::Tampered},
        {"truncated_after_magic.ycf", "another"_t, FileResult::WrongPassword},
        {"truncated_in_payload_digest.ycf", password, FileResult::Tampered},
        {"truncated_in_payload.ycf", password, FileResult::Tampered},
        {"truncated_before_end.ycf", password, FileResult::Tampered},
        {"trailing_bytes.ycf", password, FileResult::Tampered},
    };
    // The stream reads its cost from the file; the services' own cost is for writing.
    SystemCryptoServices crypto = testing_support::CheapCrypto();
    SystemDataServices data;
    for (const WorkPlan& plan : Plans)
        for (const FormatVector& v : vectors) {
            // Check and Verify each get a fresh reading, so neither starts from state the other
            // left.
            const FileResult checked =
                ProtectedFileReading(crypto, data, Vector(v.file), v.password, plan).Check([](double) {});
            const FileResult verified =
                ProtectedFileReading(crypto, data, Vector(v.file), v.password, plan).Verify([](double) {});
            EXPECT_STREQ(Name(checked), Name(v.expected)) << v.file << " with " << v.password.toUtf8();
            EXPECT_STREQ(Name(verified), Name(v.expected)) << v.file << " with " << v.password.toUtf8();
        }
}

TEST(FormatVectors, ValidFileDecryptsToItsContent)
{
    SystemCryptoServices crypto = testing_support::CheapCrypto();
    SystemDataServices data;
    testing_support::ScratchFolder folder;
    std::ifstream in(DataFolder + "/content.txt", std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A missing content.txt would also read as an empty string, so stop before comparing anything
    // with it.
    ASSERT_FALSE(content.empty());
    for (const WorkPlan& plan : Plans) {
        ProtectedFileReading reading(crypto, data, Vector("valid.ycf"), "密码Ab1"_t, plan);
        ASSERT_EQ(reading.CheckAndDecryptTo(folder.text("out"), [](double) {}), FileResult::Done);
        EXPECT_EQ(folder.get("out"), content);
    }
}

// Every chunk and the payload digest are sound: only the cipher chain can tell
// that no chain made this payload.
TEST(FormatVectors, ThePayloadOfNoChainIsRefusedByTheChain)
{
    SystemCryptoServices crypto = testing_support::CheapCrypto();
    SystemDataServices data;
    testing_support::ScratchFolder folder;
    for (const WorkPlan& plan : Plans) {
        ProtectedFileReading reading(crypto, data, Vector("foreign_chain.ycf"), "密码Ab1"_t, plan);
        // Check accepts this file because it does not put the payload through the cipher chain;
        // DecryptTo on the same reading does, and refuses it.
        ASSERT_EQ(reading.Check([](double) {}), FileResult::Done);
        EXPECT_EQ(reading.DecryptTo(folder.text("out"), [](double) {}), FileResult::Tampered);
        // The refused decryption must leave nothing in the folder, neither the output nor a
        // partial file.
        EXPECT_TRUE(folder.snapshot().empty());
        // Verify writes no output yet reaches the chain, so it finds what Check passes over.
        EXPECT_EQ(ProtectedFileReading(crypto, data, Vector("foreign_chain.ycf"), "密码Ab1"_t, plan).Verify([](double) {}),
                  FileResult::Tampered);
    }
}

} // namespace
} // namespace yc
