#include "cli/file_commands.h"

#include "platform/crypto/openssl_crypto_services.h"
#include "platform/posix/tests/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace yc::cli {
namespace {

using namespace literals;
using testing_support::ScratchFolder;

// Decrypting a file onto itself while a new version is renamed over it, after
// the file was checked: the work is refused and the new version stays, whether
// the file was held whole or worked in pieces.
TEST(DecryptFile, ANewVersionSavedOverTheSourceIsNotLost)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto{{1, 1, 1}, 1000};
    const std::string doc = (folder.root() / "doc").string();
    for (std::uint64_t budget : {std::uint64_t{1} << 30, std::uint64_t{4096}}) {
        SCOPED_TRACE(budget);
        folder.put("doc", std::string(200 * 1024, 'o'));
        ASSERT_EQ(EncryptFile(crypto, doc, doc, "pw"_t, {.memoryBudget = budget}), Outcome::Done);
        bool saved = false;
        const FileOptions savingLate{.memoryBudget = budget, .progress = [&](double fraction) {
            if (fraction >= 0.7 && !saved) {
                folder.put("doc.new", "new version");
                std::filesystem::rename(folder.root() / "doc.new", doc);
                saved = true;
            }
        }};
        EXPECT_EQ(DecryptFile(crypto, doc, doc, "pw"_t, savingLate), Outcome::CannotOpen);
        EXPECT_TRUE(saved);
        EXPECT_TRUE(folder.get("doc") == "new version") << "the saved version is lost";
        EXPECT_EQ(folder.snapshot().size(), 1u);
    }
}

// Into another file, nothing of the source can be lost: a new version renamed
// over it meanwhile is no reason to refuse.
TEST(DecryptFile, IntoAnotherFileASourceSavedMeanwhileIsNoFailure)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto{{1, 1, 1}, 1000};
    const std::string doc = (folder.root() / "doc").string(), other = (folder.root() / "other").string();
    for (std::uint64_t budget : {std::uint64_t{1} << 30, std::uint64_t{4096}}) {
        SCOPED_TRACE(budget);
        const std::string content(200 * 1024, 'o');
        folder.put("doc", content);
        ASSERT_EQ(EncryptFile(crypto, doc, doc, "pw"_t, {.memoryBudget = budget}), Outcome::Done);
        bool saved = false;
        const FileOptions savingLate{.memoryBudget = budget, .progress = [&](double fraction) {
            if (fraction >= 0.7 && !saved) {
                folder.put("doc.new", "new version");
                std::filesystem::rename(folder.root() / "doc.new", doc);
                saved = true;
            }
        }};
        EXPECT_EQ(DecryptFile(crypto, doc, other, "pw"_t, savingLate), Outcome::Done);
        EXPECT_TRUE(saved);
        EXPECT_TRUE(folder.get("other") == content);
        EXPECT_EQ(folder.get("doc"), "new version");
    }
}

} // namespace
} // namespace yc::cli
