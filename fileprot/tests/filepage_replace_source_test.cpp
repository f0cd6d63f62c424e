#include "fileprot/tests/filepage_fixture.h"
#include "platform/posix/tests/child_process.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace yc {
namespace {

using namespace yc::literals;
using testing_support::FilePageFixture;

struct ReplaceCase {
    const char* name;
    bool decrypt;
    const char* failure;
};

class FilePageOutputOverSource : public FilePageFixture, public ::testing::WithParamInterface<ReplaceCase> {};

// Choosing the source itself as output replaces it only by a complete file: a
// write that fails part-way leaves the source as it was.
TEST_P(FilePageOutputOverSource, AFailedWriteLeavesTheSourceWhole)
{
    put("source.txt", std::string(256 * 1024, 's'));
    if (GetParam().decrypt)
        encryptFile("source.txt", "source.txt", "pw"_t);
    const auto before = snapshot();
    typePath(path("source.txt"));
    typePasswords("pw"_t, "pw"_t);
    {
        const testing_support::FileSizeLimit limit(64 * 1024);
        press(GetParam().decrypt ? file_page::DecryptButton : file_page::EncryptButton, path("source.txt"));
    }
    EXPECT_EQ(status(), Text::fromUtf8(GetParam().failure));
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Both, FilePageOutputOverSource,
                         ::testing::Values(ReplaceCase{"Encrypt", false, "加密：创建加密文件失败！"},
                                           ReplaceCase{"Decrypt", true, "解密：创建解密文件失败！"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Saves a new version of the source in the last moment before an output takes
// its place, or as the output is opened, as an editor or a synced folder may
// beside the work.
class SavedBeforeTheOutputLands : public SystemDataServices {
public:
    bool WriteWholeFile(const Text& path, const Bytes& data, const MayReplace& mayReplace) override
    {
        return SystemDataServices::WriteWholeFile(path, data, SavingFirst(mayReplace));
    }
    std::unique_ptr<PieceSink> CreatePieceSink(const Text& path) override
    {
        saveAtOpen();
        std::unique_ptr<PieceSink> sink = SystemDataServices::CreatePieceSink(path);
        return sink ? std::make_unique<SavingSink>(*this, std::move(sink)) : nullptr;
    }
    std::optional<std::uint64_t> MemoryBudget() override { return budget; }

    std::function<void()> save = [] {};
    std::function<void()> saveAtOpen = [] {};
    std::uint64_t budget = 0;

private:
    MayReplace SavingFirst(const MayReplace& mayReplace)
    {
        return [this, mayReplace] {
            save();
            return !mayReplace || mayReplace();
        };
    }

    class SavingSink : public PieceSink {
    public:
        SavingSink(SavedBeforeTheOutputLands& files, std::unique_ptr<PieceSink> sink)
            : files_(files), sink_(std::move(sink))
        {
        }
        bool Write(std::span<const std::uint8_t> piece) override { return sink_->Write(piece); }
        bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> piece) override
        {
            return sink_->WriteAt(offset, piece);
        }
        void SetAsideRoom(WorkerPool& pool, std::uint64_t size) override { sink_->SetAsideRoom(pool, size); }
        bool CanHold(std::uint64_t size) override { return sink_->CanHold(size); }
        bool Commit(const MayReplace& mayReplace) override { return sink_->Commit(files_.SavingFirst(mayReplace)); }

    private:
        SavedBeforeTheOutputLands& files_;
        std::unique_ptr<PieceSink> sink_;
    };
};

using FilePageDecryptOverSource = testing_support::FilePageFixtureOf<SavedBeforeTheOutputLands>;

// Decrypting a file onto itself while a new version is saved, written in place
// or renamed over it: the work is refused and the new version stays, whether
// the file was held whole or worked in pieces.
TEST_F(FilePageDecryptOverSource, ANewVersionSavedMeanwhileIsNotLost)
{
    const std::string saved(70 * 1024, 'n');
    const std::function<void()> saves[] = {
        [&] { std::ofstream(root_ / "doc", std::ios::binary | std::ios::app) << saved; },
        [&] {
            put("doc.new", saved);
            std::filesystem::rename(root_ / "doc.new", root_ / "doc");
        },
    };
    for (std::uint64_t budget : {std::uint64_t{1} << 30, std::uint64_t{4096}}) {
        data.budget = budget;
        for (std::size_t s = 0; s < std::size(saves); ++s) {
            SCOPED_TRACE(testing::Message() << "budget " << budget << ", save " << s);
            put("doc", std::string(200 * 1024, 'o'));
            encryptFile("doc", "doc", "pw"_t);
            const std::string expected = s == 0 ? get("doc") + saved : saved;
            const std::size_t files = snapshot().size();
            data.save = saves[s];
            typePath(path("doc"));
            typePasswords("pw"_t, {});
            press(file_page::DecryptButton, path("doc"));
            data.save = [] {};
            EXPECT_EQ(status(), "解密：打开指定加密文件失败，未选择任何文件！"_t);
            EXPECT_TRUE(get("doc") == expected) << "the saved version is lost";
            EXPECT_EQ(snapshot().size(), files);
        }
        // Unchanged, the file is decrypted onto itself.
        put("doc", "plain");
        encryptFile("doc", "doc", "pw"_t);
        decryptFile("doc", "doc", "pw"_t);
        EXPECT_EQ(get("doc"), "plain");
    }
}

// Where the output is another file, nothing of the source can be lost: a source
// touched meanwhile (its mode, a new version) is no reason to refuse.
TEST_F(FilePageDecryptOverSource, ASourceTouchedMeanwhileStillDecryptsIntoAnotherFile)
{
    const std::function<void()> touches[] = {
        [&] { std::filesystem::permissions(root_ / "doc", std::filesystem::perms::owner_exec,
                                           std::filesystem::perm_options::add); },
        [&] { std::ofstream(root_ / "doc", std::ios::binary | std::ios::app) << "more"; },
        [&] {
            put("doc.new", "new version");
            std::filesystem::rename(root_ / "doc.new", root_ / "doc");
        },
    };
    for (std::uint64_t budget : {std::uint64_t{1} << 30, std::uint64_t{4096}}) {
        data.budget = budget;
        for (std::size_t t = 0; t < std::size(touches); ++t) {
            SCOPED_TRACE(testing::Message() << "budget " << budget << ", touch " << t);
            const std::string content(200 * 1024, 'o');
            put("doc", content);
            encryptFile("doc", "doc", "pw"_t);
            data.save = touches[t];
            decryptFile("doc", "other", "pw"_t);
            data.save = [] {};
            EXPECT_TRUE(get("other") == content);
        }
    }
}

// Worked in pieces, the file is read once to check it and once more, after the
// save dialog, to decrypt it: written to in between, it is no tampered file.
TEST_F(FilePageDecryptOverSource, AFileWrittenBetweenItsTwoReadingsIsNotCalledTampered)
{
    data.budget = 4096;
    put("doc", std::string(200 * 1024, 'o'));
    encryptFile("doc", "doc.ycf", "pw"_t);
    const auto before = snapshot();
    data.saveAtOpen = [&] {
        std::fstream file(root_ / "doc.ycf", std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(100 * 1024);
        file.put('x');
    };
    typePath(path("doc.ycf"));
    typePasswords("pw"_t, {});
    press(file_page::DecryptButton, path("other"));
    EXPECT_EQ(status(), "解密：打开指定加密文件失败，未选择任何文件！"_t);
    EXPECT_EQ(snapshot().size(), before.size());
    EXPECT_FALSE(std::filesystem::exists(root_ / "other"));
}

} // namespace
} // namespace yc
