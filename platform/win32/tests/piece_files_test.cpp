#include "platform/system_data_services.h"
#include "platform/tests/scratch_folder.h"
#include "platform/worker_pool.h"
#include "file_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <map>
#include <string>

namespace yc {
namespace {

using namespace literals;
using testing_support::bytesOf;
using testing_support::ScratchFolder;

std::span<const std::uint8_t> spanOf(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string patterned(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 131 + (i >> 12));
    return bytes;
}

// A head reserved and written last, a body written by several threads each at
// its own range and then appended to, with room set aside short of the file,
// beyond it, or not at all: what lands is exactly what was written, and reads
// back at any offset.
TEST(PieceFiles, WhatASinkWritesASourceReadsBackAtItsOffsets)
{
    const std::string body = patterned(3 * 256 * 1024 + 7);
    const std::string tail = "tail";
    const std::string whole = "head" + body + tail;
    WorkerPool pool(4);
    for (const std::uint64_t room : {std::uint64_t{0}, std::uint64_t{4096}, std::uint64_t{8} << 20}) {
        SCOPED_TRACE(room);
        ScratchFolder folder;
        SystemDataServices data;
        std::unique_ptr<PieceSink> sink = data.CreatePieceSink(folder.text("输出.bin"));
        ASSERT_TRUE(sink);
        EXPECT_TRUE(sink->CanHold(whole.size()));
        sink->SetAsideRoom(pool, room);
        constexpr std::size_t Shares = 4;
        const std::size_t share = body.size() / Shares + 1;
        pool.RunShares(Shares, [&](std::size_t i) {
            const std::size_t begin = std::min(body.size(), i * share);
            const std::size_t size = std::min(share, body.size() - begin);
            EXPECT_TRUE(sink->WriteAt(4 + begin, spanOf(body).subspan(begin, size)));
        });
        ASSERT_TRUE(sink->Write(spanOf(tail)));
        ASSERT_TRUE(sink->WriteAt(0, spanOf("head")));
        ASSERT_TRUE(sink->Commit({}));
        ASSERT_TRUE(folder.get("输出.bin") == whole);
        EXPECT_EQ(folder.snapshot().size(), 1u);

        std::unique_ptr<PieceSource> source = data.OpenPieceSource(folder.text("输出.bin"));
        ASSERT_TRUE(source);
        EXPECT_EQ(source->Size(), whole.size());
        EXPECT_GE(source->StoredBytes(), whole.size());
        for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{4}, std::uint64_t{300001}}) {
            std::string read(whole.size() - offset, '\0');
            ASSERT_TRUE(source->ReadAt(offset, {reinterpret_cast<std::uint8_t*>(read.data()), read.size()}));
            EXPECT_TRUE(read == whole.substr(offset)) << offset;
        }
        std::uint8_t beyond[2];
        EXPECT_FALSE(source->ReadAt(whole.size() - 1, beyond));
        EXPECT_FALSE(source->ChangedSinceOpen());
    }
}

// Set aside before anything is written, the room goes back at the commit.
TEST(PieceFiles, RoomSetAsideIsGivenBackAtTheCommit)
{
    WorkerPool pool(2);
    for (const std::uint64_t room : {std::uint64_t{4096}, std::uint64_t{8} << 20}) {
        ScratchFolder folder;
        SystemDataServices data;
        std::unique_ptr<PieceSink> sink = data.CreatePieceSink(folder.text("out"));
        ASSERT_TRUE(sink);
        sink->SetAsideRoom(pool, room);
        ASSERT_TRUE(sink->Commit({}));
        EXPECT_EQ(folder.snapshot(), (std::map<std::string, std::string>{{"out", ""}})) << room;
    }
}

TEST(PieceFiles, ASinkTellsWhatItsVolumeCannotHold)
{
    ScratchFolder folder;
    SystemDataServices data;
    std::unique_ptr<PieceSink> sink = data.CreatePieceSink(folder.text("out"));
    ASSERT_TRUE(sink);
    EXPECT_TRUE(sink->CanHold(1 << 20));
    EXPECT_FALSE(sink->CanHold(std::uint64_t{1} << 62));
}

TEST(PieceFiles, NoSourceForWhatIsNoFile)
{
    ScratchFolder folder;
    folder.makeFolder("folder");
    SystemDataServices data;
    EXPECT_FALSE(data.OpenPieceSource(folder.text("folder")));
    EXPECT_FALSE(data.OpenPieceSource(folder.text("missing")));
}

// The system stamps a write with the time of its clock's last tick: a change
// within the tick of the open would leave every time as it was. The test waits
// a few ticks, as any real change a moment later would find them.
void WaitForTheClockToMove() { Sleep(30); }

void WriteAByteAndPutTheTimesBack(const std::filesystem::path& path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME created{}, accessed{}, written{};
    ASSERT_TRUE(GetFileTime(file, &created, &accessed, &written));
    OVERLAPPED at{};
    at.Offset = 3;
    DWORD count = 0;
    ASSERT_TRUE(WriteFile(file, "X", 1, &count, &at));
    ASSERT_TRUE(SetFileTime(file, &created, &accessed, &written));
    CloseHandle(file);
}

// A change made while the source is worked must be seen, even when its writer
// puts the last write time back; reading it or leaving it alone is no change.
TEST(PieceFiles, ASourceSeesEveryChangeSinceItWasOpened)
{
    const struct {
        const char* name;
        std::function<void(const ScratchFolder&)> act;
        bool changed;
    } cases[] = {
        {"untouched", [](const ScratchFolder&) {}, false},
        {"read", [](const ScratchFolder& f) { EXPECT_EQ(f.get("source"), "0123456789abcdef"); }, false},
        {"byte written, times put back", [](const ScratchFolder& f) { WriteAByteAndPutTheTimesBack(f.root() / "source"); },
         true},
        {"cut short", [](const ScratchFolder& f) { std::filesystem::resize_file(f.root() / "source", 4); }, true},
        // Moved away, as a file held open may be, and another put at its name.
        {"replaced",
         [](const ScratchFolder& f) {
             ASSERT_TRUE(MoveFileExW((f.root() / "source").c_str(), (f.root() / "old").c_str(), 0));
             f.put("source", "0123456789abcdef");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        folder.put("source", "0123456789abcdef");
        SystemDataServices data;
        std::unique_ptr<PieceSource> source = data.OpenPieceSource(folder.text("source"));
        ASSERT_TRUE(source);
        WaitForTheClockToMove();
        c.act(folder);
        EXPECT_EQ(source->ChangedSinceOpen(), c.changed);
        // An output to its own name would lose the change; one elsewhere loses nothing.
        EXPECT_EQ(source->MayBeReplacedBy(folder.text("source")), !c.changed);
        EXPECT_EQ(source->MayBeReplacedBy(testing_support::withBackslashes(folder.text("SOURCE"))), !c.changed);
        EXPECT_TRUE(source->MayBeReplacedBy(folder.text("elsewhere")));
    }
}

} // namespace
} // namespace yc
