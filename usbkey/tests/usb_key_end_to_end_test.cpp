// The stick as key through the whole file page, with the real cipher and files.
#include "usbkey/usb_key_box.h"

#include "fileprot/tests/filepage_fixture.h"
#include "platform/fake/fake_device_info.h"

namespace yc {
namespace {

using namespace literals;

// The two sticks differ in the part behind the last backslash, which is the serial the key is
// derived from; for this one it is 4C530001230815117280.
const DeviceEntry Stick{"USBSTOR", "USB\\VID_0781&PID_5567\\4C530001230815117280"};
const DeviceEntry OtherStick{"USBSTOR", "USB\\VID_0951&PID_1666\\E0D55EA574A9"};

class UsbKeyEndToEnd : public testing_support::FilePageFixture {
protected:
    UsbKeyEndToEnd()
    {
        HandlerTable handlers;
        page.Install(handlers);
        box.Install(handlers);
        gui.SetHandlers(std::move(handlers));
    }

    void plugOnly(const DeviceEntry& stick)
    {
        // Any stick left plugged in would also write its key, and the last one listed wins, so the
        // list is emptied first.
        devices.UnplugAll();
        devices.Plug(stick);
    }
    void clickKeyBox(bool tickedAfter)
    {
        // A failed ASSERT here leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(gui.Click(usbkey::KeyCheckBox));
        ASSERT_EQ(gui.Checked(usbkey::KeyCheckBox), tickedAfter);
    }
    // The save dialog is shown only once the file has been verified.
    void decrypt(std::optional<std::string> output)
    {
        typePath(path("program/已加密文件/报告.txt"));
        if (output)
            press(file_page::DecryptButton, path(*output));
        else
            ASSERT_TRUE(gui.Click(file_page::DecryptButton));
    }

    FakeDeviceInfo devices;
    UsbKeyBox box{gui, devices, crypto};
};

TEST_F(UsbKeyEndToEnd, AFileEncryptedWithTheStickDecryptsWithItAndWithNoOther)
{
    const std::string content = "季度报告\r\n" + std::string(300, 'x');
    put("报告.txt", content);

    plugOnly(Stick);
    clickKeyBox(true);
    const Text key = gui.Content(file_page::PasswordBox);
    // Prefix and suffix take 1 + 4 = 5 bytes, so a longer key shows that the cipher added at least
    // one.
    ASSERT_GT(key.size(), 5u);
    typePath(path("报告.txt"));
    press(file_page::EncryptButton, path("program/已加密文件/报告.txt"));
    ASSERT_EQ(status(), "加密：创建加密文件成功！"_t);
    // The click toggles the box, so it must be unticked before the next stick can be ticked in;
    // this also empties both password boxes.
    clickKeyBox(false);

    plugOnly(OtherStick);
    clickKeyBox(true);
    EXPECT_NE(gui.Content(file_page::PasswordBox), key);
    decrypt(std::nullopt);
    EXPECT_EQ(status(), "解密：不正确的密码！"_t);
    clickKeyBox(false);

    plugOnly(Stick);
    clickKeyBox(true);
    EXPECT_EQ(gui.Content(file_page::PasswordBox), key);
    decrypt("program/已解密文件/报告.txt");
    ASSERT_EQ(status(), "解密：创建解密文件成功！"_t);
    EXPECT_EQ(get("program/已解密文件/报告.txt"), content);
}

} // namespace
} // namespace yc
