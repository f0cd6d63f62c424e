#include "fileprot/cipher_chain.h"
#include "platform/posix/tests/child_process.h"
#include "fileprot/tests/protected_file_support.h"
#include "format/stream_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace yc {
namespace {

using namespace literals;
using testing_support::AsString;
using testing_support::Decrypted;
using testing_support::FileSizeLimit;
using testing_support::HoldsWithLittleMemory;
using testing_support::ScratchFolder;

SystemCryptoServices Services() { return testing_support::CheapCrypto(); }

Bytes Content(std::size_t size)
{
    std::mt19937 gen(11);
    Bytes out(size);
    for (std::uint8_t& b : out)
        b = static_cast<std::uint8_t>(gen());
    return out;
}

FileResult Verify(CryptoServices& crypto, DataServices& data, const Text& path, const Text& password)
{
    return ProtectedFileReading(crypto, data, path, password, testing_support::HeldWhole()).Verify([](double) {});
}

TEST(CipherChain, PhrasesHaveTheirByteLengths)
{
    EXPECT_EQ(FirstPhrase().size(), 17u);
    EXPECT_EQ(FirstPhrase().bytes().substr(0, 12), " h8d2W4p7s9K");
    EXPECT_EQ(SecondPhrase().bytes(), " m4kzt-~*!+%pwa");
}

TEST(CipherChain, ThreePassesAndBackInReverse)
{
    SystemCryptoServices crypto = Services();
    const Bytes content = Content(1000);
    Bytes payload = EncryptContent(crypto, content, "密码"_t);
    EXPECT_EQ(payload.size(), content.size() + 48);
    Bytes expected = crypto.EncryptData(crypto.EncryptData(crypto.EncryptData(content, FirstPhrase()),
                                                           SecondPhrase()), "密码"_t);
    EXPECT_TRUE(payload == expected);
    EXPECT_FALSE(DecryptPayload(crypto, payload, "密碼"_t).has_value());
    std::optional<Bytes> back = DecryptPayload(crypto, std::move(payload), "密码"_t);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == content);
}

TEST(ProtectedFile, RoundTripsEveryContentIncludingNothing)
{
    ScratchFolder folder;
    SystemCryptoServices crypto = Services();
    SystemDataServices data;
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{3 * 1048576 + 7}}) {
        const Bytes content = Content(size);
        ASSERT_TRUE(WriteProtectedFile(crypto, data, folder.text("加密.dat"), "密码Ab1"_t, content));
        EXPECT_EQ(folder.get("加密.dat").size(), ProtectedFileSize(size)) << "the room an output is asked for";
        const auto back = Decrypted(crypto, data, folder, "加密.dat", "密码Ab1"_t);
        ASSERT_EQ(back.result, FileResult::Done) << size;
        EXPECT_EQ(back.content, AsString(content)) << size;
    }
}

TEST(ProtectedFile, PasswordsDifferingInLetterCaseAreDifferent)
{
    ScratchFolder folder;
    SystemCryptoServices crypto = Services();
    SystemDataServices data;
    ASSERT_TRUE(WriteProtectedFile(crypto, data, folder.text("f"), "Secret"_t, Content(10)));
    for (const Text& other : {"secret"_t, "SECRET"_t, "Secret "_t, ""_t})
        EXPECT_EQ(Verify(crypto, data, folder.text("f"), other), FileResult::WrongPassword) << other.bytes();
}

// The second item is the password's digest alone: the same in two files.
TEST(ProtectedFile, PasswordDigestDependsOnThePasswordAlone)
{
    ScratchFolder folder;
    SystemCryptoServices crypto = Services();
    SystemDataServices data;
    ASSERT_TRUE(WriteProtectedFile(crypto, data, folder.text("a"), "pw"_t, Content(10)));
    ASSERT_TRUE(WriteProtectedFile(crypto, data, folder.text("b"), "pw"_t, Content(5000)));
    format::Engine engine{crypto.Primitives(), crypto.Pool()};
    Text digests[2];
    int i = 0;
    for (const char* name : {"a", "b"}) {
        const std::unique_ptr<PieceSource> source = data.OpenPieceSource(folder.text(name));
        ASSERT_TRUE(source);
        const format::StreamOpening opening = format::ReadStreamHeader(*source, ProtectionLevel);
        format::KeyDerivation keys(engine, BytesOf(std::string_view("pw")), opening.header);
        format::StreamReader reader(engine, *source, opening, keys.Keys());
        ASSERT_EQ(reader.ReadInt32(), FileMagic);
        digests[i++] = reader.ReadText(32);
    }
    EXPECT_EQ(digests[0].size(), 32u);
    EXPECT_EQ(digests[0], digests[1]);
    EXPECT_EQ(digests[0], crypto.DataDigest(toBytes("pw"_t)));
}

TEST(ProtectedFile, WhatCannotBeOpenedIsUnreadable)
{
    ScratchFolder folder;
    SystemCryptoServices crypto = Services();
    SystemDataServices data;
    folder.makeFolder("dir");
    EXPECT_EQ(Verify(crypto, data, folder.text("dir"), "pw"_t), FileResult::SourceUnreadable);
    EXPECT_EQ(Verify(crypto, data, folder.text("none"), "pw"_t), FileResult::SourceUnreadable);
    EXPECT_EQ(Verify(crypto, data, ""_t, "pw"_t), FileResult::SourceUnreadable);
    folder.put("empty", "");
    EXPECT_EQ(Verify(crypto, data, folder.text("empty"), "pw"_t), FileResult::NotProtected);
}

// A named pipe is no protected file: opening it must not wait for a writer.
TEST(ProtectedFile, NamedPipeIsRefusedAtOnce)
{
    ScratchFolder folder;
    SystemCryptoServices crypto = Services();
    SystemDataServices data;
    const std::string fifo = (folder.root() / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto opening = std::async(std::launch::async, [&] { return Verify(crypto, data, folder.text("pipe"), "pw"_t); });
    if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets the stuck open return
        FAIL() << "opening a named pipe blocked";
    }
    EXPECT_EQ(opening.get(), FileResult::SourceUnreadable);
}

// An authentic-looking file whose block claims a terabyte (a sparse file of that
// size): the allocation fails, and that is a read failure, not an abort or a
// verdict on the content.
TEST(ProtectedFile, BlockLargerThanMemoryIsUnreadable)
{
    ScratchFolder folder;
    SystemCryptoServices crypto = Services();
    SystemDataServices data;
    ASSERT_TRUE(WriteProtectedFile(crypto, data, folder.text("f"), "pw"_t, Content(10)));
    // Header 70, magic 5, two 32-byte texts of 9 + 32 + 16 each, then the block's kind.
    constexpr std::size_t BlockLengthAt = 70 + 5 + 57 + 57 + 1;
    constexpr std::uint64_t Claimed = std::uint64_t{1} << 40;
    std::string bytes = folder.get("f");
    for (int i = 0; i < 8; ++i)
        bytes[BlockLengthAt + i] = static_cast<char>(Claimed >> (8 * i));
    folder.put("f", bytes.substr(0, BlockLengthAt + 8));
    const std::uint64_t tags = (Claimed / (1 << 20)) * 16;
    ASSERT_EQ(::truncate((folder.root() / "f").c_str(), static_cast<off_t>(BlockLengthAt + 8 + Claimed + tags + 25)), 0);
    // Held whole, as a plan for so large a budget would hold it.
    const WorkPlan holdsAll{std::uint64_t{1} << 62, 1 << 20};
    EXPECT_EQ(ProtectedFileReading(crypto, data, folder.text("f"), "pw"_t, holdsAll).Verify([](double) {}),
              FileResult::SourceUnreadable);
}

// A key derivation the memory left cannot hold fails the work, not the process:
// the file reads as unreadable, not as a wrong password, and a write puts
// nothing in place.
TEST(ProtectedFile, AKeyDerivationWithoutMemoryFailsTheWorkNotTheProcess)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer maps more than the limit leaves";
#endif
    ScratchFolder folder;
    SystemCryptoServices costly({17, 8, 1}, 1000);  // a table of 128 MiB
    SystemDataServices data;
    ASSERT_TRUE(WriteProtectedFile(costly, data, folder.text("f"), "pw"_t, Content(10)));
    const auto before = folder.snapshot();
    EXPECT_TRUE(HoldsWithLittleMemory(
        [&] {
            // Services of the child's own: the parent's pool has no threads in it.
            SystemCryptoServices child({17, 8, 1}, 1000);
            return Verify(child, data, folder.text("f"), "pw"_t) == FileResult::SourceUnreadable &&
                   !WriteProtectedFile(child, data, folder.text("g"), "pw"_t, Content(10));
        },
        48 << 20));
    EXPECT_EQ(folder.snapshot(), before);
}

// Mend: a write that fails part-way is no success, and leaves nothing behind.
TEST(ProtectedFile, FailedWriteGivesFalseAndLeavesEverythingAsItWas)
{
    ScratchFolder folder;
    SystemCryptoServices crypto = Services();
    SystemDataServices data;
    folder.put("existing", "the old file");
    folder.put("file", "x");
    const auto before = folder.snapshot();
    {
        FileSizeLimit limit(256 * 1024);
        EXPECT_FALSE(WriteProtectedFile(crypto, data, folder.text("existing"), "pw"_t, Content(1048576)));
        EXPECT_FALSE(WriteProtectedFile(crypto, data, folder.text("new"), "pw"_t, Content(1048576)));
    }
    EXPECT_FALSE(WriteProtectedFile(crypto, data, folder.text("missing/new"), "pw"_t, Content(10)));
    EXPECT_FALSE(WriteProtectedFile(crypto, data, folder.text("file/new"), "pw"_t, Content(10)));
    EXPECT_EQ(folder.snapshot(), before);
}

// A cipher pass that fails, here the first, is not hidden by the passes after it.
class FirstPassFails : public SystemCryptoServices {
public:
    FirstPassFails() : SystemCryptoServices({1, 1, 1}, 1000) {}
    Bytes EncryptData(Bytes data, const Text& phrase) override
    {
        return phrase == FirstPhrase() ? Bytes{} : SystemCryptoServices::EncryptData(std::move(data), phrase);
    }
};

TEST(ProtectedFile, FailedCipherPassWritesNothing)
{
    ScratchFolder folder;
    FirstPassFails crypto;
    SystemDataServices data;
    folder.put("existing", "the old file");
    const auto before = folder.snapshot();
    EXPECT_TRUE(EncryptContent(crypto, Content(10), "pw"_t).empty());
    EXPECT_FALSE(WriteProtectedFile(crypto, data, folder.text("existing"), "pw"_t, Content(10)));
    EXPECT_FALSE(WriteProtectedFile(crypto, data, folder.text("new"), "pw"_t, Content(10)));
    EXPECT_EQ(folder.snapshot(), before);
}

// The input given as output: read whole first, replaced only by the complete file.
TEST(ProtectedFile, InputAsOutputIsReplacedOnlyByACompleteFile)
{
    ScratchFolder folder;
    SystemCryptoServices crypto = Services();
    SystemDataServices data;
    const Bytes content = Content(1048576);
    folder.put("doc", AsString(content));
    const auto protect = [&] {
        return ProtectFile(crypto, data, folder.text("doc"), folder.text("doc"), "pw"_t, testing_support::HeldWhole(),
                           [](double) {});
    };
    {
        FileSizeLimit limit(512 * 1024);
        EXPECT_EQ(protect(), FileResult::NotWritten);
    }
    EXPECT_EQ(folder.get("doc"), AsString(content));
    ASSERT_EQ(protect(), FileResult::Done);
    const auto back = Decrypted(crypto, data, folder, "doc", "pw"_t);
    ASSERT_EQ(back.result, FileResult::Done);
    EXPECT_EQ(back.content, AsString(content));
}

// The output is begun before the content is read: a read that fails leaves
// nothing, and a read of the target itself sees the old file, which the new
// one replaces.
TEST(ProtectedFile, ContentReadAfterTheOutputIsBegun)
{
    ScratchFolder folder;
    SystemCryptoServices crypto = Services();
    SystemDataServices data;
    const Bytes content = Content(3 * 1048576 + 5);
    folder.put("doc", AsString(content));
    const auto before = folder.snapshot();
    const auto protect = [&](const BoundedContentReader& read) {
        const std::unique_ptr<PieceSource> source = data.OpenPieceSource(folder.text("doc"));
        const std::unique_ptr<PieceSink> sink = data.CreatePieceSink(folder.text("doc"));
        return ProtectSource(crypto, *source, read, *sink, "pw"_t, testing_support::HeldWhole(), [](double) {});
    };
    EXPECT_EQ(protect([](std::uint64_t) { return std::optional<Bytes>(); }), FileResult::SourceUnreadable);
    EXPECT_EQ(folder.snapshot(), before);

    ASSERT_EQ(protect([&](std::uint64_t) {
                  const std::string old = folder.get("doc");
                  return std::optional<Bytes>(Bytes(old.begin(), old.end()));
              }),
              FileResult::Done);
    const auto back = Decrypted(crypto, data, folder, "doc", "pw"_t);
    ASSERT_EQ(back.result, FileResult::Done);
    EXPECT_EQ(back.content, AsString(content));
}

} // namespace
} // namespace yc
