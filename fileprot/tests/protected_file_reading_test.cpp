#include "fileprot/protected_file_reading.h"
#include "format/openssl_crypto_services.h"
#include "platform/posix/posix_data_services.h"
#include "platform/posix/tests/scratch_folder.h"

#include <gtest/gtest.h>

namespace yc {
namespace {

using namespace literals;
using testing_support::ScratchFolder;

// A reading is used once. A second use would read on from a stream at its end,
// or decrypt a payload already given away, and call the file tampered.
TEST(ProtectedFileReading, ACallOutOfOrderIsUnreadableAndWritesNothing)
{
    ScratchFolder folder;
    OpenSslCryptoServices crypto{{1, 1, 1}, 1000};
    PosixDataServices data;
    ASSERT_TRUE(WriteProtectedFile(crypto, folder.text("doc.ycf"), "密码"_t, Bytes(3000, 7)));
    const Progress quiet = [](double) {};
    for (std::uint64_t budget : {std::uint64_t{1} << 30, std::uint64_t{1024}}) {  // held whole, in pieces
        SCOPED_TRACE(budget);
        ProtectedFileReading unchecked(crypto, data, folder.text("doc.ycf"), "密码"_t, budget);
        EXPECT_EQ(unchecked.DecryptTo(folder.text("out"), quiet).outcome, ReadOutcome::Unreadable);

        ProtectedFileReading reading(crypto, data, folder.text("doc.ycf"), "密码"_t, budget);
        ASSERT_EQ(reading.Check(quiet), ReadOutcome::Valid);
        EXPECT_EQ(reading.Check(quiet), ReadOutcome::Unreadable);
        EXPECT_EQ(reading.Verify(quiet), ReadOutcome::Unreadable);
        EXPECT_EQ(reading.CheckAndDecryptTo(folder.text("out"), quiet).outcome, ReadOutcome::Unreadable);
        EXPECT_EQ(folder.snapshot().size(), 1u);

        const ReadResult first = reading.DecryptTo(folder.text("out"), quiet);
        EXPECT_TRUE(first.outcome == ReadOutcome::Valid && first.written);
        EXPECT_EQ(folder.get("out"), std::string(3000, '\7'));
        std::filesystem::remove(folder.root() / "out");
        EXPECT_EQ(reading.DecryptTo(folder.text("out"), quiet).outcome, ReadOutcome::Unreadable);
        EXPECT_EQ(folder.snapshot().size(), 1u);
    }
}

} // namespace
} // namespace yc
