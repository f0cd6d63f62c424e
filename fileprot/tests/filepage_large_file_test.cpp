#include "filepage_fixture.h"
#include "fileprot/file_encryption.h"
#include "fileprot/work_plan.h"
#include "platform/posix/tests/thread_limit.h"

#include <random>

namespace yc {
namespace {

using namespace yc::literals;
using testing_support::FilePageFixtureOf;

// A budget far below the files here, so the page takes the path for files
// larger than memory; it counts what shows which path was taken: a whole read
// of the source, a sink written in pieces.
class TinyBudgetFiles : public SystemDataServices {
public:
    TinyBudgetFiles() : SystemDataServices(std::uint64_t{4096}) {}
    std::optional<Bytes> ReadWholeFile(const Text& path, std::uint64_t atMost) override
    {
        ++wholeReads;
        wholeReadBound = atMost;
        return SystemDataServices::ReadWholeFile(path, atMost);
    }
    std::unique_ptr<PieceSink> CreatePieceSink(const Text& path) override
    {
        ++pieceSinks;
        return SystemDataServices::CreatePieceSink(path);
    }
    int wholeReads = 0, pieceSinks = 0;
    std::uint64_t wholeReadBound = 0;
};

using FilePageLargeFile = FilePageFixtureOf<TinyBudgetFiles>;

// Memory so short that not even the key derivation fits: nothing may be begun.
class NoRoomFiles : public SystemDataServices {
public:
    std::optional<std::uint64_t> MemoryBudget() override { return std::nullopt; }
};

// Counts the work begun: every stream's key, the largest allocation of all,
// is derived on the worker pool.
class CountingCrypto : public SystemCryptoServices {
public:
    using SystemCryptoServices::SystemCryptoServices;
    WorkerPool& Pool() override
    {
        ++workBegun;
        return SystemCryptoServices::Pool();
    }
    int workBegun = 0;
};

using FilePageWithoutRoom = FilePageFixtureOf<NoRoomFiles, CountingCrypto>;

// Begun, the work would be ended by the kernel; it fails as a read does, before
// any key derivation starts or any output is begun.
TEST_F(FilePageWithoutRoom, WorkThatCannotFitFailsAsAReadDoesBeforeItBegins)
{
    put("plain", "content");
    SystemCryptoServices other{testing_support::CheapScrypt, 1000};
    SystemDataServices files;
    ASSERT_TRUE(WriteProtectedFile(other, files, path("protected"), "pw"_t, Bytes{'a', 'b'}));
    const auto before = snapshot();
    typePath(path("plain"));
    typePasswords("pw"_t, "pw"_t);
    press(file_page::EncryptButton, path("plain.ycf"));
    EXPECT_EQ(status(), "加密：读取源文件失败！"_t);
    typePath(path("protected"));
    typePasswords("pw"_t, {});
    press(file_page::DecryptButton, path("back"));
    EXPECT_EQ(status(), "解密：打开指定加密文件失败，未选择任何文件！"_t);
    EXPECT_EQ(crypto.workBegun, 0);
    EXPECT_EQ(snapshot(), before);
}

std::string Content(std::size_t size)
{
    std::mt19937 gen(5);
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(gen());
    return out;
}

void ExpectMonotoneToTheEnd(const std::vector<double>& reports)
{
    ASSERT_FALSE(reports.empty());
    for (std::size_t i = 1; i < reports.size(); ++i)
        EXPECT_LE(reports[i - 1], reports[i]);
    EXPECT_EQ(reports.back(), 1.0);
}

TEST_F(FilePageLargeFile, RoundTripsWithTheSameTextsAndReportsProgress)
{
    const std::string content = Content(2 * 1024 * 1024 + 3);
    put("big.bin", content);
    watchBusyWork();
    encryptFile("big.bin", "big.ycf", "密码"_t);
    EXPECT_EQ(data.wholeReads, 0) << "the source was read whole";
    ExpectMonotoneToTheEnd(gui.ProgressReports());
    const std::size_t afterEncrypt = gui.ProgressReports().size();
    const int sinksBefore = data.pieceSinks;
    decryptFile("big.ycf", "back.bin", "密码"_t);
    EXPECT_TRUE(get("back.bin") == content);
    EXPECT_EQ(data.pieceSinks, sinksBefore + 1) << "the output was not written in pieces";
    const std::vector<double> decrypting(gui.ProgressReports().begin() + static_cast<std::ptrdiff_t>(afterEncrypt),
                                         gui.ProgressReports().end());
    EXPECT_FALSE(decrypting.empty());
    EXPECT_EQ(decrypting.back(), 1.0);
    EXPECT_EQ(statusWhileBusy.front(), "加密：正在加密，请稍等..."_t);
    EXPECT_EQ(statusWhileBusy.back(), "解密：正在解密，请稍等..."_t);
}

// A file within the budget is read whole, and held to the size that chose that
// path, whatever it turns out to hold.
TEST_F(FilePageLargeFile, ASmallFileIsReadWholeWithinTheBudgetThatChoseThePath)
{
    put("small.txt", "small");
    encryptFile("small.txt", "small.ycf", "密码"_t);
    EXPECT_EQ(status(), "加密：创建加密文件成功！"_t);
    EXPECT_EQ(data.wholeReads, 1);
    EXPECT_EQ(data.wholeReadBound, WorkPlan::ForBudget(4096).heldWholeUpTo);
}

TEST_F(FilePageLargeFile, ATamperedFileIsNamedAndNoDialogShown)
{
    put("big.bin", Content(1024 * 1024 + 99));
    encryptFile("big.bin", "big.ycf", "密码"_t);
    std::string file = get("big.ycf");
    file[file.size() - 5000] ^= 4;
    put("big.ycf", file);
    const auto before = snapshot();
    typePath(path("big.ycf"));
    typePasswords("密码"_t, {});
    press(file_page::DecryptButton, path("back.bin"));
    EXPECT_EQ(status(), "解密：文件已经被非法篡改！"_t);
    EXPECT_EQ(snapshot(), before);
}

// The file is read a second time to decrypt it; when that reading fails (here
// the file was cut meanwhile), the page says the file cannot be read, not that
// it was tampered with, as for a first reading that fails.
TEST_F(FilePageLargeFile, ASecondReadingThatFailsIsNoTampering)
{
    put("big.bin", Content(1024 * 1024 + 99));
    encryptFile("big.bin", "big.ycf", "密码"_t);
    const std::string file = get("big.ycf");
    int busyRuns = 0;
    gui.SetBusyObserver([&] {
        if (++busyRuns == 2)
            put("big.ycf", file.substr(0, file.size() / 2));
    });
    typePath(path("big.ycf"));
    typePasswords("密码"_t, {});
    press(file_page::DecryptButton, path("back.bin"));
    EXPECT_EQ(busyRuns, 2);
    EXPECT_EQ(status(), "解密：打开指定加密文件失败，未选择任何文件！"_t);
    EXPECT_EQ(snapshot().count("back.bin"), 0u);
}

} // namespace
} // namespace yc

namespace yc {
namespace {

// Encrypting and decrypting in the window with no thread to spare: the page
// ends in its own texts, never in an abort.
TEST_F(FilePageLargeFile, WorksWithNoThreadToSpare)
{
    const std::string content = Content(2 * 1024 * 1024 + 3);
    put("big.bin", content);
    // The child runs as another user, who must reach the files.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::all);
    std::filesystem::permissions(root_, std::filesystem::perms::all);
    const std::string outcome = testing_support::OutcomeWithThreadsLimited(0, 60, [&] {
        encryptFile("big.bin", "big.ycf", "密码"_t);
        if (status() != "加密：创建加密文件成功！"_t)
            return 1;
        decryptFile("big.ycf", "back.bin", "密码"_t);
        return status() == "解密：创建解密文件成功！"_t && get("back.bin") == content ? 0 : 2;
    });
    EXPECT_EQ(outcome, "exit 0");
}

} // namespace
} // namespace yc
