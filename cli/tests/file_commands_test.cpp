#include "cli/file_commands.h"

#include "app/system_crypto_services.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace yc::cli {
namespace {

using namespace literals;
using testing_support::ScratchFolder;

const std::string Content(200 * 1024, 'o');

// A protected "doc", and a new version of it renamed over it once decrypting
// has checked it.
class DecryptFileWhileSaved : public ::testing::Test {
protected:
    Outcome DecryptInto(const std::string& out, std::uint64_t budget)
    {
        folder.put("doc", Content);
        EXPECT_EQ(EncryptFile(crypto, doc, doc, "pw"_t, {.memoryBudget = budget}), Outcome::Done);
        bool saved = false;
        const FileOptions savingLate{.memoryBudget = budget, .progress = [&](double fraction) {
            if (fraction >= 0.5 && !saved) {
                folder.put("doc.new", "new version");
                std::filesystem::rename(folder.root() / "doc.new", doc);
                saved = true;
            }
        }};
        const Outcome outcome = DecryptFile(crypto, doc, out, "pw"_t, savingLate);
        EXPECT_TRUE(saved);
        return outcome;
    }

    static constexpr std::uint64_t Budgets[] = {std::uint64_t{1} << 30, 4096};  // held whole, in pieces
    ScratchFolder folder;
    SystemCryptoServices crypto{{1, 1, 1}, 1000};
    const std::string doc = (folder.root() / "doc").string();
};

// Onto the file itself: the work is refused and the new version stays.
TEST_F(DecryptFileWhileSaved, OntoItselfTheNewVersionIsNotLost)
{
    for (std::uint64_t budget : Budgets) {
        SCOPED_TRACE(budget);
        EXPECT_EQ(DecryptInto(doc, budget), Outcome::CannotOpen);
        EXPECT_TRUE(folder.get("doc") == "new version") << "the saved version is lost";
        EXPECT_EQ(folder.snapshot().size(), 1u);
    }
}

// Into another file, nothing of the source can be lost: no reason to refuse.
TEST_F(DecryptFileWhileSaved, IntoAnotherFileItIsNoFailure)
{
    const std::string other = (folder.root() / "other").string();
    for (std::uint64_t budget : Budgets) {
        SCOPED_TRACE(budget);
        EXPECT_EQ(DecryptInto(other, budget), Outcome::Done);
        EXPECT_TRUE(folder.get("other") == Content);
        EXPECT_EQ(folder.get("doc"), "new version");
    }
}

// Where not even the key derivation fits in the memory left, every command
// fails as its read does, and nothing is begun.
TEST(FileCommands, WorkThatCannotFitFailsAsAReadDoes)
{
    ScratchFolder folder;
    SystemCryptoServices crypto{{1, 1, 1}, 1000};
    const std::string plain = (folder.root() / "plain").string(), protectedFile = (folder.root() / "p.ycf").string();
    folder.put("plain", "content");
    ASSERT_EQ(EncryptFile(crypto, plain, protectedFile, "pw"_t, {}), Outcome::Done);
    const auto before = folder.snapshot();
    const FileOptions noRoom{.memoryBudget = std::nullopt};
    EXPECT_EQ(EncryptFile(crypto, plain, (folder.root() / "o").string(), "pw"_t, noRoom), Outcome::SourceUnreadable);
    EXPECT_EQ(DecryptFile(crypto, protectedFile, (folder.root() / "o").string(), "pw"_t, noRoom), Outcome::CannotOpen);
    EXPECT_EQ(VerifyFile(crypto, protectedFile, "pw"_t, noRoom), Outcome::CannotOpen);
    EXPECT_EQ(folder.snapshot(), before);
}

} // namespace
} // namespace yc::cli
