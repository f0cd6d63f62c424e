#include "platform/system_data_services.h"
#include "platform/tests/scratch_folder.h"
#include "file_support.h"

#include <gtest/gtest.h>

#include <optional>

namespace yc {
namespace {

using testing_support::bytesOf;
using testing_support::ScratchFolder;

constexpr std::uint64_t AnySize = UINT64_MAX;

TEST(ReadWholeFile, TellsAnEmptyFileFromOneThatCannotBeRead)
{
    ScratchFolder folder;
    folder.put("empty", "");
    folder.put("binary", std::string("a\0b\xff", 4));
    folder.makeFolder("folder");
    SystemDataServices data;
    const std::optional<Bytes> empty = data.ReadWholeFile(folder.text("empty"), AnySize);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(data.ReadWholeFile(folder.text("binary"), AnySize), bytesOf(std::string("a\0b\xff", 4)));
    EXPECT_EQ(data.ReadWholeFile(folder.text("missing"), AnySize), std::nullopt);
    EXPECT_EQ(data.ReadWholeFile(folder.text("folder"), AnySize), std::nullopt);
    EXPECT_EQ(data.ReadWholeFile(folder.text("binary/below"), AnySize), std::nullopt);
}

TEST(ReadWholeFile, ALargerFileComesBackWholeWithinItsBound)
{
    ScratchFolder folder;
    std::string large((3 << 20) + 3, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 + (i >> 20));
    folder.put("large", large);
    folder.put("ten", "0123456789");
    SystemDataServices data;
    EXPECT_TRUE(data.ReadWholeFile(folder.text("large"), AnySize) == bytesOf(large));
    EXPECT_EQ(data.ReadWholeFile(folder.text("ten"), 10), bytesOf("0123456789"));
    EXPECT_EQ(data.ReadWholeFile(folder.text("ten"), 9), std::nullopt);
    EXPECT_EQ(data.ReadWholeFile(folder.text("large"), large.size() - 1), std::nullopt);
}

} // namespace
} // namespace yc
