#include "fileprot/tests/protected_file_support.h"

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
    SystemCryptoServices crypto{{1, 1, 1}, 1000};
    SystemDataServices data;
    ASSERT_TRUE(WriteProtectedFile(crypto, data, folder.text("doc.ycf"), "密码"_t, Bytes(3000, 7)));
    const Progress quiet = [](double) {};
    for (const WorkPlan& plan : {testing_support::HeldWhole(), testing_support::InPieces(64 * 1024)}) {
        SCOPED_TRACE(plan.heldWholeUpTo);
        ProtectedFileReading unchecked(crypto, data, folder.text("doc.ycf"), "密码"_t, plan);
        EXPECT_EQ(unchecked.DecryptTo(folder.text("out"), quiet), FileResult::SourceUnreadable);

        ProtectedFileReading reading(crypto, data, folder.text("doc.ycf"), "密码"_t, plan);
        ASSERT_EQ(reading.Check(quiet), FileResult::Done);
        EXPECT_EQ(reading.Check(quiet), FileResult::SourceUnreadable);
        EXPECT_EQ(reading.Verify(quiet), FileResult::SourceUnreadable);
        EXPECT_EQ(reading.CheckAndDecryptTo(folder.text("out"), quiet), FileResult::SourceUnreadable);
        EXPECT_EQ(folder.snapshot().size(), 1u);

        EXPECT_EQ(reading.DecryptTo(folder.text("out"), quiet), FileResult::Done);
        EXPECT_EQ(folder.get("out"), std::string(3000, '\7'));
        std::filesystem::remove(folder.root() / "out");
        EXPECT_EQ(reading.DecryptTo(folder.text("out"), quiet), FileResult::SourceUnreadable);
        EXPECT_EQ(folder.snapshot().size(), 1u);
    }
}

} // namespace
} // namespace yc
