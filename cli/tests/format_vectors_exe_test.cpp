// The format's vectors through yanchuan-file.exe: each file ends in the outcome
// the format's own tests give it, with the exit code the Linux tool gives.
#include "cli/tests/exe_run.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace yc {
namespace {

using clitest::RunTool;
using clitest::ToolRun;
using testing_support::ScratchFolder;

// One file tried with one password. The password has no line end here, since the test adds it, and
// the code is expected of verify and decrypt alike.
struct VectorCase {
    const char* file;
    const char* password;
    int code;
};

constexpr int Done = 0, NotProtected = 9, WrongPassword = 10, Tampered = 11;

TEST(FormatVectorsThroughTheTool, EachFileGivesItsOutcomeWholeAndInPieces)
{
    // A wrong password is told as such even where the file is damaged too:
    // altered_password_digest.ycf gives Tampered to the right password but WrongPassword to
    // "another".
    const VectorCase vectors[] = {
        {"valid.ycf", "密码Ab1", Done},
        {"valid.ycf", "密码ab1", WrongPassword},
        {"valid.ycf", "", WrongPassword},
        {"altered_payload.ycf", "密码Ab1", Tampered},
        {"altered_payload_digest.ycf", "密码Ab1", Tampered},
        {"altered_password_digest.ycf", "密码Ab1", Tampered},
        {"altered_password_digest.ycf", "another", WrongPassword},
        {"altered_magic.ycf", "密码Ab1", NotProtected},
        {"plain.txt", "密码Ab1", NotProtected},
        {"empty.bin", "密码Ab1", NotProtected},
        {"truncated_in_header.ycf", "密码Ab1", NotProtected},
        {"truncated_in_magic.ycf", "密码Ab1", NotProtected},
        {"truncated_after_magic.ycf", "密码Ab1", Tampered},
        {"truncated_after_magic.ycf", "another", WrongPassword},
        {"truncated_in_payload_digest.ycf", "密码Ab1", Tampered},
        {"truncated_in_payload.ycf", "密码Ab1", Tampered},
        {"truncated_before_end.ycf", "密码Ab1", Tampered},
        {"trailing_bytes.ycf", "密码Ab1", Tampered},
        // Every chunk and the digest sound: only decrypting, through the chain, refuses it.
        {"foreign_chain.ycf", "密码Ab1", Tampered},
    };
    const std::string data = YC_FORMAT_DATA;
    std::ifstream in(ScratchFolder::path(data + "/content.txt"), std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A content.txt that cannot be opened also reads as an empty string, so the test stops here
    // rather than compare decrypted files with nothing.
    ASSERT_FALSE(content.empty());
    ScratchFolder folder;
    // Every decrypt run writes to this one path, so it has to be gone again before the next case.
    const std::wstring out = (folder.root() / "out").wstring();
    // Held whole, and in pieces smaller than a chunk.
    for (const wchar_t* limit : {L"1G", L"1"})
        for (const VectorCase& v : vectors) {
            const std::wstring file = ScratchFolder::path(data + "/" + v.file).wstring();
            // The line end closes the password, so the empty password reaches the tool as a lone
            // "\n".
            const std::string input = std::string(v.password) + "\n";
            const std::string shown =
                std::string(v.file) + " with \"" + v.password + "\"" + (std::wstring(limit) == L"1" ? " in pieces" : "");
            // Verify takes no output path and must give the same code as the decrypt below, so a
            // file that verifies also decrypts.
            const ToolRun verified = RunTool({L"verify", L"--password-stdin", L"--memory-limit", limit, file}, input);
            EXPECT_EQ(verified.code, v.code) << shown;
            const ToolRun decrypted =
                RunTool({L"decrypt", L"--password-stdin", L"--memory-limit", limit, file, out}, input);
            EXPECT_EQ(decrypted.code, v.code) << shown;
            if (v.code == Done)
                EXPECT_TRUE(folder.get("out") == content) << shown;
            else
                EXPECT_TRUE(folder.snapshot().empty()) << shown << ": a refused file leaves nothing";
            // Without this, the output of the first case, which succeeds, would still be there
            // when the next one expects an empty folder. After a refused file there is nothing to
            // remove, which is no error to remove().
            std::filesystem::remove(folder.root() / "out");
        }
}

} // namespace
} // namespace yc
