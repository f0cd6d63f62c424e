/*
 * Runs the stick key lookup against a scripted device list and cipher, so no hardware is needed.
 * Each row of one table plugs in its devices, asks for the key and compares the reply; a failing
 * row also checks the words and the exit code the tool would give.
 */
#include "cli/usb_key_password.h"

#include "platform/fake/fake_device_info.h"
#include "usbkey/tests/scripted_cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yc::cli {
namespace {

using namespace literals;

struct Case {
    const char* name;
    std::vector<DeviceEntry> devices;
    bool openFails = false;
    // Left empty where no key is expected; the comparison then demands that none came back.
    std::optional<Text> key;
    Outcome failure = Outcome::Done;
    std::string message;  // what the tool then says
};

// With the scripted cipher a key is: the serial reversed, "|", the key's phrase.
TEST(PluggedInStickKey, TheLastSticksKeyOrWhyThereIsNone)
{
    const DeviceEntry stick{"USBSTOR", "USB\\VID_0781&PID_5567\\AB12"};
    const DeviceEntry otherStick{"USBSTOR", "USB\\VID_0951&PID_1666\\CD34"};
    const DeviceEntry mouse{"usbhid", "USB&VID_046D&PID_C077&PORT_1-5"};
    // The last row has a stick plugged in, so its outcome can come only from the failed open.
    const Case cases[] = {
        {"two sticks", {stick, mouse, otherStick}, false, "Y43DC|CD34；r7"_t, Outcome::Done, ""},
        {"no stick", {mouse}, false, std::nullopt, Outcome::NoStick, "未读取到任何信息，检查U盘是否插好"},
        {"no device list", {stick}, true, std::nullopt, Outcome::DevicesUnreadable, "打开设备失败!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDeviceInfo devices;
        for (const DeviceEntry& d : c.devices)
            devices.Plug(d);
        devices.SetOpenFails(c.openFails);
        ScriptedCipher cipher;
        const StickKeyReply reply = PluggedInStickKey(devices, cipher);
        EXPECT_EQ(reply.key, c.key);
        EXPECT_EQ(reply.failure, c.failure);
        if (!c.message.empty()) {
            EXPECT_EQ(Message(reply.failure, "encrypt"), c.message);
            // The stick's own failure must stay distinct from code 2, the general one for an
            // unreadable password.
            EXPECT_NE(ExitCode(reply.failure), ExitCode(Outcome::PasswordUnavailable));
        }
    }
}

} // namespace
} // namespace yc::cli
