#include "fileprot/tests/filepage_fixture.h"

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

} // namespace
} // namespace yc
