#include "fileprot/protected_file.h"
#include "format/openssl_crypto_services.h"
#include "platform/posix/tests/scratch_folder.h"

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
using testing_support::FileSizeLimit;
using testing_support::HoldsWithLittleMemory;
using testing_support::ScratchFolder;

OpenSslCryptoServices Services() { return OpenSslCryptoServices({1, 1, 1}, 1000); }

Bytes Content(std::size_t size)
{
    std::mt19937 gen(11);
    Bytes out(size);
    for (std::uint8_t& b : out)
        b = static_cast<std::uint8_t>(gen());
    return out;
}

VerifyResult Verify(CryptoServices& crypto, const Text& path, const Text& password)
{
    auto stream = OpenProtectedFile(crypto, path, password);
    EXPECT_TRUE(stream);
    return stream ? VerifyProtectedFile(crypto, std::move(stream), password) : VerifyResult{};
}

TEST(CipherChain, PhrasesHaveTheirByteLengths)
{
    EXPECT_EQ(FirstPhrase().size(), 17u);
    EXPECT_EQ(FirstPhrase().bytes().substr(0, 12), " h8d2W4p7s9K");
    EXPECT_EQ(SecondPhrase().bytes(), " m4kzt-~*!+%pwa");
}

TEST(CipherChain, ThreePassesAndBackInReverse)
{
    OpenSslCryptoServices crypto = Services();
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
    OpenSslCryptoServices crypto = Services();
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{3 * 1048576 + 7}}) {
        const Bytes content = Content(size);
        ASSERT_TRUE(WriteProtectedFile(crypto, folder.text("加密.dat"), "密码Ab1"_t, content));
        VerifyResult result = Verify(crypto, folder.text("加密.dat"), "密码Ab1"_t);
        ASSERT_EQ(result.outcome, ReadOutcome::Valid) << size;
        std::optional<Bytes> back = DecryptPayload(crypto, std::move(result.payload), "密码Ab1"_t);
        ASSERT_TRUE(back.has_value());
        EXPECT_TRUE(*back == content) << size;
    }
}

TEST(ProtectedFile, PasswordsDifferingInLetterCaseAreDifferent)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    ASSERT_TRUE(WriteProtectedFile(crypto, folder.text("f"), "Secret"_t, Content(10)));
    for (const Text& other : {"secret"_t, "SECRET"_t, "Secret "_t, ""_t})
        EXPECT_EQ(Verify(crypto, folder.text("f"), other).outcome, ReadOutcome::WrongPassword) << other.bytes();
}

// The second item is the password's digest alone: the same in two files.
TEST(ProtectedFile, PasswordDigestDependsOnThePasswordAlone)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    ASSERT_TRUE(WriteProtectedFile(crypto, folder.text("a"), "pw"_t, Content(10)));
    ASSERT_TRUE(WriteProtectedFile(crypto, folder.text("b"), "pw"_t, Content(5000)));
    Text digests[2];
    int i = 0;
    for (const char* name : {"a", "b"}) {
        auto stream = OpenProtectedFile(crypto, folder.text(name), "pw"_t);
        ASSERT_EQ(stream->ReadInt32(), FileMagic);
        digests[i++] = stream->ReadText(32);
    }
    EXPECT_EQ(digests[0].size(), 32u);
    EXPECT_EQ(digests[0], digests[1]);
    EXPECT_EQ(digests[0], crypto.DataDigest(toBytes("pw"_t)));
}

TEST(ProtectedFile, OpenFailsForWhatCannotBeOpened)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    folder.makeFolder("dir");
    EXPECT_FALSE(OpenProtectedFile(crypto, folder.text("dir"), "pw"_t));
    EXPECT_FALSE(OpenProtectedFile(crypto, folder.text("none"), "pw"_t));
    EXPECT_FALSE(OpenProtectedFile(crypto, ""_t, "pw"_t));
    folder.put("empty", "");
    EXPECT_EQ(Verify(crypto, folder.text("empty"), "pw"_t).outcome, ReadOutcome::NotProtected);
}

// A named pipe is no protected file: opening it must not wait for a writer.
TEST(ProtectedFile, NamedPipeIsRefusedAtOnce)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    const std::string fifo = (folder.root() / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto opening = std::async(std::launch::async, [&] { return OpenProtectedFile(crypto, folder.text("pipe"), "pw"_t); });
    if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets the stuck open return
        FAIL() << "opening a named pipe blocked";
    }
    EXPECT_FALSE(opening.get());
}

// An authentic-looking file whose block claims a terabyte (a sparse file of that
// size): the allocation fails, and that is a read failure, not an abort or a
// verdict on the content.
TEST(ProtectedFile, BlockLargerThanMemoryIsUnreadable)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    ASSERT_TRUE(WriteProtectedFile(crypto, folder.text("f"), "pw"_t, Content(10)));
    // Header 70, magic 5, two 32-byte texts of 9 + 32 + 16 each, then the block's kind.
    constexpr std::size_t BlockLengthAt = 70 + 5 + 57 + 57 + 1;
    constexpr std::uint64_t Claimed = std::uint64_t{1} << 40;
    std::string bytes = folder.get("f");
    for (int i = 0; i < 8; ++i)
        bytes[BlockLengthAt + i] = static_cast<char>(Claimed >> (8 * i));
    folder.put("f", bytes.substr(0, BlockLengthAt + 8));
    const std::uint64_t tags = (Claimed / (1 << 20)) * 16;
    ASSERT_EQ(::truncate((folder.root() / "f").c_str(), static_cast<off_t>(BlockLengthAt + 8 + Claimed + tags + 25)), 0);
    EXPECT_EQ(Verify(crypto, folder.text("f"), "pw"_t).outcome, ReadOutcome::Unreadable);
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
    OpenSslCryptoServices costly({17, 8, 1}, 1000);  // a table of 128 MiB
    ASSERT_TRUE(WriteProtectedFile(costly, folder.text("f"), "pw"_t, Content(10)));
    const auto before = folder.snapshot();
    EXPECT_TRUE(HoldsWithLittleMemory(
        [&] {
            return Verify(costly, folder.text("f"), "pw"_t).outcome == ReadOutcome::Unreadable &&
                   !WriteProtectedFile(costly, folder.text("g"), "pw"_t, Content(10));
        },
        48 << 20));
    EXPECT_EQ(folder.snapshot(), before);
}

// Mend: a write that fails part-way is no success, and leaves nothing behind.
TEST(ProtectedFile, FailedWriteGivesFalseAndLeavesEverythingAsItWas)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    folder.put("existing", "the old file");
    folder.put("file", "x");
    const auto before = folder.snapshot();
    {
        FileSizeLimit limit(256 * 1024);
        EXPECT_FALSE(WriteProtectedFile(crypto, folder.text("existing"), "pw"_t, Content(1048576)));
        EXPECT_FALSE(WriteProtectedFile(crypto, folder.text("new"), "pw"_t, Content(1048576)));
    }
    EXPECT_FALSE(WriteProtectedFile(crypto, folder.text("missing/new"), "pw"_t, Content(10)));
    EXPECT_FALSE(WriteProtectedFile(crypto, folder.text("file/new"), "pw"_t, Content(10)));
    EXPECT_EQ(folder.snapshot(), before);
}

// A cipher pass that fails, here the first, is not hidden by the passes after it.
class FirstPassFails : public OpenSslCryptoServices {
public:
    FirstPassFails() : OpenSslCryptoServices({1, 1, 1}, 1000) {}
    Bytes EncryptData(Bytes data, const Text& phrase) override
    {
        return phrase == FirstPhrase() ? Bytes{} : OpenSslCryptoServices::EncryptData(std::move(data), phrase);
    }
};

TEST(ProtectedFile, FailedCipherPassWritesNothing)
{
    ScratchFolder folder;
    FirstPassFails crypto;
    folder.put("existing", "the old file");
    const auto before = folder.snapshot();
    EXPECT_TRUE(EncryptContent(crypto, Content(10), "pw"_t).empty());
    EXPECT_FALSE(WriteProtectedFile(crypto, folder.text("existing"), "pw"_t, Content(10)));
    EXPECT_FALSE(WriteProtectedFile(crypto, folder.text("new"), "pw"_t, Content(10)));
    EXPECT_EQ(folder.snapshot(), before);
}

// The input given as output: read whole first, replaced only by the complete file.
TEST(ProtectedFile, InputAsOutputIsReplacedOnlyByACompleteFile)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    const Bytes content = Content(1048576);
    folder.put("doc", std::string(content.begin(), content.end()));
    {
        FileSizeLimit limit(512 * 1024);
        EXPECT_FALSE(WriteProtectedFile(crypto, folder.text("doc"), "pw"_t, content));
    }
    EXPECT_EQ(folder.get("doc"), std::string(content.begin(), content.end()));
    ASSERT_TRUE(WriteProtectedFile(crypto, folder.text("doc"), "pw"_t, content));
    VerifyResult result = Verify(crypto, folder.text("doc"), "pw"_t);
    ASSERT_EQ(result.outcome, ReadOutcome::Valid);
    EXPECT_TRUE(*DecryptPayload(crypto, std::move(result.payload), "pw"_t) == content);
}

} // namespace
} // namespace yc

namespace yc {
namespace {

// The stream opens before the content is read: a read that fails leaves nothing,
// and a read of the target itself sees the old file, which the new one replaces.
TEST(ProtectedFile, ContentReadAfterTheStreamOpens)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto = Services();
    const Bytes content = Content(3 * 1048576 + 5);
    folder.put("doc", std::string(content.begin(), content.end()));
    const auto before = folder.snapshot();
    EXPECT_EQ(WriteProtectedFileReading(crypto, folder.text("doc"), "pw"_t, [] { return std::optional<Bytes>(); }),
              FileWritten::SourceUnreadable);
    EXPECT_EQ(folder.snapshot(), before);

    const FileWritten written = WriteProtectedFileReading(crypto, folder.text("doc"), "pw"_t, [&] {
        const std::string old = folder.get("doc");
        return std::optional<Bytes>(Bytes(old.begin(), old.end()));
    });
    ASSERT_EQ(written, FileWritten::Written);
    VerifyResult result = Verify(crypto, folder.text("doc"), "pw"_t);
    ASSERT_EQ(result.outcome, ReadOutcome::Valid);
    EXPECT_TRUE(*DecryptPayload(crypto, std::move(result.payload), "pw"_t) == content);
}

} // namespace
} // namespace yc
