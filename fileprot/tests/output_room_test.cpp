#include "fileprot/tests/protected_file_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <set>
#include <vector>

namespace yc {
namespace {

using namespace literals;
using testing_support::InPieces;
using testing_support::ScratchFolder;

// Files whose outputs record the room set aside for them, and whose disk holds
// no more than `room` bytes.
class RoomWatchingFiles : public SystemDataServices {
public:
    std::unique_ptr<PieceSink> CreatePieceSink(const Text& path) override
    {
        std::unique_ptr<PieceSink> sink = SystemDataServices::CreatePieceSink(path);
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

// Room is set aside only for what a file really holds: none for a file not
// ours, however large it claims to be; no more than its disk holds for a
// crafted sparse one; and a file refused gives its room back at once. A sound
// one gets the room its content needs.
TEST(OutputRoom, IsSetAsideOnlyForWhatTheFileHoldsAndGivenBackWhenRefused)
{
    ScratchFolder folder;
    SystemCryptoServices crypto = testing_support::CheapCrypto();
    RoomWatchingFiles data;
    const Bytes content(3 << 20, 'c');
    ASSERT_TRUE(WriteProtectedFile(crypto, data, folder.text("sealed"), "pw"_t, content));
    folder.put("junk", "");
    ASSERT_EQ(::truncate((folder.root() / "junk").c_str(), off_t{1} << 40), 0);
    // Header 70, magic 5, two 32-byte texts of 9 + 32 + 16 each, then the block's kind.
    constexpr std::size_t BlockLengthAt = 70 + 5 + 57 + 57 + 1;
    std::string crafted = folder.get("sealed").substr(0, BlockLengthAt + 8 + 4096);
    for (int i = 0; i < 8; ++i)
        crafted[BlockLengthAt + i] = static_cast<char>((std::uint64_t{1} << 40) >> (8 * i));
    folder.put("crafted", crafted);
    ASSERT_EQ(::truncate((folder.root() / "crafted").c_str(), off_t{1} << 41), 0);
    // The names alone: the sparse files are far too large to read.
    const auto names = [&folder] {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder.root()))
            found.insert(entry.path().filename().string());
        return found;
    };
    const auto before = names();
    const struct {
        const char* file;
        Text password;
        FileResult result;
        std::uint64_t mostRoom;
    } cases[] = {
        {"junk", "pw"_t, FileResult::NotProtected, 0},
        {"crafted", "pW"_t, FileResult::WrongPassword, 1 << 20},
        {"crafted", "pw"_t, FileResult::Tampered, 1 << 20},
        {"sealed", "pW"_t, FileResult::WrongPassword, content.size()},
    };
    for (const auto& c : cases) {
        data.setAside.clear();
        EXPECT_EQ(ProtectedFileReading(crypto, data, folder.text(c.file), c.password, InPieces(1 << 20))
                      .CheckAndDecryptTo(folder.text("out"), [](double) {}),
                  c.result)
            << c.file;
        std::uint64_t room = 0;
        for (std::uint64_t size : data.setAside)
            room += size;
        EXPECT_LE(room, c.mostRoom) << c.file;
        EXPECT_EQ(names(), before) << c.file;
    }
    data.setAside.clear();
    ASSERT_EQ(ProtectedFileReading(crypto, data, folder.text("sealed"), "pw"_t, InPieces(1 << 20))
                  .CheckAndDecryptTo(folder.text("out"), [](double) {}),
              FileResult::Done);
    EXPECT_EQ(data.setAside, std::vector<std::uint64_t>{content.size()});
}

// An output its disk cannot hold fails at once, as any output that cannot be
// written does, with nothing left behind: the source is not read for an hour.
TEST(OutputRoom, AnOutputThatCannotFitFailsBeforeTheWork)
{
    ScratchFolder folder;
    SystemCryptoServices crypto = testing_support::CheapCrypto();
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
