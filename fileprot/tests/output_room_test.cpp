#include "fileprot/tests/protected_file_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>
#include <vector>

namespace yc {
namespace {

using namespace literals;
using testing_support::InPieces;
using testing_support::ScratchFolder;

// Files whose outputs record the room set aside for them, and whose disk holds
// no more than `room` bytes.
class RoomWatchingFiles : public PosixDataServices {
public:
    std::unique_ptr<PieceSink> CreatePieceSink(const Text& path) override
    {
        std::unique_ptr<PieceSink> sink = PosixDataServices::CreatePieceSink(path);
        return sink ? std::make_unique<Watched>(*this, std::move(sink)) : nullptr;
    }

    std::vector<std::uint64_t> setAside;
    std::uint64_t room = std::numeric_limits<std::uint64_t>::max();

private:
    class Watched : public PieceSink {
    public:
        Watched(RoomWatchingFiles& files, std::unique_ptr<PieceSink> sink) : files_(files), sink_(std::move(sink)) {}
        bool Write(std::span<const std::uint8_t> piece) override { return sink_->Write(piece); }
        bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> piece) override
        {
            return sink_->WriteAt(offset, piece);
        }
        void SetAsideRoom(WorkerPool& pool, std::uint64_t size) override
        {
            files_.setAside.push_back(size);
            sink_->SetAsideRoom(pool, size);
        }
        bool CanHold(std::uint64_t size) override { return size <= files_.room && sink_->CanHold(size); }
        bool Commit(const MayReplace& mayReplace) override { return sink_->Commit(mayReplace); }

    private:
        RoomWatchingFiles& files_;
        std::unique_ptr<PieceSink> sink_;
    };
};

// A file refused before its payload takes no room at all, however large it
// claims to be; a sound one, the room its content needs.
TEST(OutputRoom, IsSetAsideOnlyOnceThePasswordIsProvedAndOnlyForTheContent)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = testing_support::CheapCrypto();
    RoomWatchingFiles data;
    const Bytes content(3 << 20, 'c');
    ASSERT_TRUE(WriteProtectedFile(crypto, data, folder.text("sealed"), "pw"_t, content));
    folder.put("junk", "");
    ASSERT_EQ(::truncate((folder.root() / "junk").c_str(), off_t{1} << 40), 0);
    const struct {
        const char* file;
        Text password;
        FileResult result;
    } cases[] = {
        {"junk", "pw"_t, FileResult::NotProtected},
        {"sealed", "pW"_t, FileResult::WrongPassword},
        {"sealed", "pw"_t, FileResult::Done},
    };
    for (const auto& c : cases) {
        data.setAside.clear();
        EXPECT_EQ(ProtectedFileReading(crypto, data, folder.text(c.file), c.password, InPieces(1 << 20))
                      .CheckAndDecryptTo(folder.text("out"), [](double) {}),
                  c.result)
            << c.file;
        const std::vector<std::uint64_t> expected =
            c.result == FileResult::Done ? std::vector<std::uint64_t>{content.size()} : std::vector<std::uint64_t>{};
        EXPECT_EQ(data.setAside, expected) << c.file;
    }
}

// An output its disk cannot hold fails at once, as any output that cannot be
// written does, with nothing left behind: the source is not read for an hour.
TEST(OutputRoom, AnOutputThatCannotFitFailsBeforeTheWork)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = testing_support::CheapCrypto();
    RoomWatchingFiles data;
    const Bytes content(3 << 20, 'c');
    ASSERT_TRUE(WriteProtectedFile(crypto, data, folder.text("sealed"), "pw"_t, content));
    folder.put("plain", std::string(3 << 20, 'p'));
    const auto before = folder.snapshot();
    data.room = 1 << 20;
    for (const WorkPlan& plan : {InPieces(1 << 20), testing_support::HeldWhole()})
        EXPECT_EQ(ProtectFile(crypto, data, folder.text("plain"), folder.text("out"), "pw"_t, plan, [](double) {}),
                  FileResult::NotWritten);
    EXPECT_EQ(ProtectedFileReading(crypto, data, folder.text("sealed"), "pw"_t, InPieces(1 << 20))
                  .CheckAndDecryptTo(folder.text("out"), [](double) {}),
              FileResult::NotWritten);
    ProtectedFileReading reading(crypto, data, folder.text("sealed"), "pw"_t, InPieces(1 << 20));
    ASSERT_EQ(reading.Check([](double) {}), FileResult::Done);
    EXPECT_EQ(reading.DecryptTo(folder.text("out"), [](double) {}), FileResult::NotWritten);
    EXPECT_EQ(folder.snapshot(), before);
    EXPECT_TRUE(data.setAside.empty());
}

} // namespace
} // namespace yc
