// The stick as key across the program's file page and yanchuan-file, with the
// device tree of umockdev-run: what one encrypts with the stick, the other opens.
#include "fileprot/tests/filepage_fixture.h"
#include "platform/udev/udev_device_info.h"
#include "usbkey/usb_key_box.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace yc {
namespace {

using namespace literals;

// The tool's exit code for the arguments, which hold no single quote.
int RunTool(const std::vector<std::string>& args)
{
    std::string command = YC_FILE_TOOL;
    for (const std::string& a : args)
        command += " '" + a + "'";
    command += " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // -1 lies outside the 0 to 255 an exit code can take, so no expected code matches a run that
    // ended otherwise.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class UsbKeyAcrossTools : public testing_support::FilePageFixture {
protected:
    UsbKeyAcrossTools()
    {
        // Page and box install into one table before it is moved into the gui; a handler added to
        // the table afterwards would not arrive there.
        HandlerTable handlers;
        page.Install(handlers);
        box.Install(handlers);
        gui.SetHandlers(std::move(handlers));
    }
    std::string file(const std::string& relative) const { return path(relative).toUtf8(); }

    // Declared before box, whose initialiser takes it: members are constructed in this order.
    UdevDeviceInfo devices;
    UsbKeyBox box{gui, devices, crypto};
};

TEST_F(UsbKeyAcrossTools, TheProgramsFileOpensOnTheCommandLineAndTheOtherWayRound)
{
    ASSERT_TRUE(gui.Click(usbkey::KeyCheckBox));
    // Stops here when no key was filled in, as the failures further on would look like faults of
    // encryption.
    ASSERT_FALSE(gui.Content(file_page::PasswordBox).empty()) << "no stick in the mocked device tree";
    put("报告.txt", "季度报告\r\n");
    typePath(path("报告.txt"));
    press(file_page::EncryptButton, path("by-program.enc"));
    ASSERT_EQ(status(), "加密：创建加密文件成功！"_t);
    EXPECT_EQ(RunTool({"decrypt", "--usb-key", file("by-program.enc"), file("from-program.txt")}), 0);
    EXPECT_EQ(get("from-program.txt"), "季度报告\r\n");

    put("信.txt", "一封信");
    // The cost of 1,1,1 keeps the key derivation quick; the page is told nothing of it, as readers
    // take the cost from the file.
    ASSERT_EQ(RunTool({"encrypt", "--usb-key", "--scrypt-cost", "1,1,1", file("信.txt"), file("by-tool.enc")}), 0);
    typePath(path("by-tool.enc"));
    press(file_page::DecryptButton, path("from-tool.txt"));
    EXPECT_EQ(status(), "解密：创建解密文件成功！"_t);
    EXPECT_EQ(get("from-tool.txt"), "一封信");
}

// Needs surroundings opposite to those of the test above: no stick may be visible, or the run
// would not end with 13, the code of Outcome::NoStick. The key is looked up before encryption
// starts, so no scrypt cost is given.
TEST(UsbKeyOnTheCommandLine, WithoutAStickItEndsWithNoStickAndWritesNothing)
{
    testing_support::ScratchFolder scratch;
    scratch.put("a.txt", "a");
    EXPECT_EQ(RunTool({"encrypt", "--usb-key", (scratch.root() / "a.txt").string(), (scratch.root() / "a.enc").string()}),
              13);
    EXPECT_FALSE(std::filesystem::exists(scratch.root() / "a.enc"));
}

} // namespace
} // namespace yc
