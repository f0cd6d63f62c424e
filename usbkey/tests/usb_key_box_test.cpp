#include "usbkey/usb_key_box.h"

#include "fileprot/file_page.h"
#include "platform/fake/fake_device_info.h"
#include "platform/fake/fake_runtime.h"
#include "platform/fake/fake_shell.h"
#include "platform/system_data_services.h"
#include "usbkey/tests/scripted_cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yc {
namespace {

using namespace literals;
using namespace usbkey;

// The table of cases copies these constants while globals are initialised, which follows the order
// of definition within a file, so they must stay above it.
const Text NoDeviceRead = "未读取到任何信息，检查U盘是否插好"_t;
const Text MailHint = "加密邮件：双方需要约定密码，并使用相同密码加解密邮件。"_t;
const Text StickChosen = "选择了U盘作为密码钥匙"_t;
const Text StickDropped = "取消了U盘作为密码钥匙"_t;

const DeviceEntry Stick{"USBSTOR", "USB\\VID_0781&PID_5567\\AB12"};
const DeviceEntry OtherStick{"USBSTOR", "USB\\VID_0951&PID_1666\\CD34"};
// Listed like the sticks, but its service is not the storage one, so it must never give a key.
const DeviceEntry Mouse{"usbhid", "USB&VID_046D&PID_C077&PORT_1-5"};
// With the scripted cipher: prefix, serial reversed, "|", serial, suffix.
const Text StickKey = "Y21BA|AB12；r7"_t;
// CD34 reversed is 43DC; then come the bar and CD34 again as the pass phrase, between "Y" and
// "；r7".
const Text OtherStickKey = "Y43DC|CD34；r7"_t;

// Builds an ID of exactly `length` bytes to test the limit between 127, which is read, and 128,
// which is passed over. The fixed part takes 22 bytes, so 127 leaves a serial of 105 times "S". A
// `length` below 22 would wrap the unsigned subtraction.
std::string idOfLength(std::size_t length)
{
    std::string id = "USB\\VID_0781&PID_5567\\";
    return id + std::string(length - id.size(), 'S');
}

// One row of the table: the devices and typed text to start from, the number of clicks, and the
// state expected after the last one. Rows name just the fields they need, in the order declared
// here, as designated initializers require; the others keep their defaults.
struct Case {
    const char* name;
    std::vector<DeviceEntry> devices;
    bool openFails = false;
    // Unset, the cipher reverses its input; set but empty, it stands for a cipher that fails.
    std::optional<Bytes> cipherResult;
    Text typed;      // into both boxes before the first click
    int clicks = 1;  // tick, clear, tick, ...
    // After the clicks:
    Text password;
    Text confirmation;
    std::vector<Text> statusSince;  // captions the clicks wrote, in order
    bool errorShown = false;
};

class UsbKeyBoxTest : public ::testing::TestWithParam<Case> {
protected:
    UsbKeyBoxTest()
    {
        HandlerTable handlers;
        // The file page's password hint follows every write of the password box.
        filePage.Install(handlers);
        box.Install(handlers);
        // The table is moved away here, so both pages have to install their handlers before this.
        gui.SetHandlers(std::move(handlers));
        gui.LoadStartWindow(forms::MainWindowName);
    }

    FakeRuntime gui;
    FakeDeviceInfo devices;
    ScriptedCipher cipher;
    SystemDataServices data;
    FakeShell shell;
    FilePage filePage{gui, data, shell, cipher, OutputFolders{"/nonexistent"_t}};
    UsbKeyBox box{gui, devices, cipher};
};

TEST_P(UsbKeyBoxTest, Click)
{
    const Case& c = GetParam();
    // The order of plugging matters: with two sticks, the one listed last must win.
    for (const DeviceEntry& d : c.devices)
        devices.Plug(d);
    devices.SetOpenFails(c.openFails);
    cipher.fixedResult = c.cipherResult;
    gui.Type(PasswordBox, c.typed);
    gui.Type(ConfirmBox, c.typed);
    // Counted after the typing, so that captions written because of it are left out of the
    // comparison.
    std::size_t captionsBefore = gui.CaptionHistory(StatusLine).size();

    for (int i = 0; i < c.clicks; ++i)
        ASSERT_TRUE(gui.Click(KeyCheckBox));

    // The first click ticks and the second clears, so an odd count ends ticked.
    bool ticked = c.clicks % 2 == 1;
    EXPECT_EQ(gui.Checked(KeyCheckBox), ticked);
    EXPECT_EQ(gui.Content(PasswordBox), c.password);
    EXPECT_EQ(gui.Content(ConfirmBox), c.confirmation);
    // Both boxes are locked while the key box is ticked, even if no stick was found or the list
    // could not be opened.
    EXPECT_EQ(gui.Disabled(PasswordBox), ticked);
    EXPECT_EQ(gui.Disabled(ConfirmBox), ticked);
    std::vector<Text> history = gui.CaptionHistory(StatusLine);
    EXPECT_EQ(std::vector<Text>(history.begin() + static_cast<long>(captionsBefore), history.end()), c.statusSince);

    if (c.errorShown) {
        // An ASSERT, since the next lines index the first message.
        ASSERT_EQ(gui.Messages().size(), 1u);
        EXPECT_EQ(gui.Messages()[0].text, "打开设备失败!"_t);
        EXPECT_EQ(gui.Messages()[0].style, MessageStyle::Error);
    } else {
        EXPECT_TRUE(gui.Messages().empty());
    }
    // Only ticking opens the device list, and a failed opening counts too: 1, 2 and 3 clicks give
    // 1, 1 and 2 openings.
    ASSERT_EQ(devices.Opens().size(), static_cast<std::size_t>((c.clicks + 1) / 2));
    for (const FakeDeviceInfo::OpenRequest& open : devices.Opens()) {
        EXPECT_EQ(open.deviceClass, UsbDeviceInterfaceClass);
        EXPECT_EQ(open.flags, 0x12u);
    }
    // Each list opened must have been destroyed by now, whatever the devices in it gave.
    EXPECT_EQ(devices.OpenLists(), 0u);
}

// The captions follow a pattern. A tick with an empty password box first writes NoDeviceRead, even
// if a stick is then found; each key found adds MailHint and StickChosen; clearing adds MailHint
// and StickDropped. In the case with a leading zero byte, the cipher result is cut to nothing,
// which leaves "Y；r7": 1 + 2 + 2 = 5 bytes.
const Case Cases[] = {
    {.name = "OneStickEmptyBox", .devices = {Stick}, .password = StickKey, .confirmation = StickKey,
     .statusSince = {NoDeviceRead, MailHint, StickChosen}},
    {.name = "TwoSticksTheLastWins", .devices = {Stick, Mouse, OtherStick}, .password = OtherStickKey,
     .confirmation = OtherStickKey, .statusSince = {NoDeviceRead, MailHint, StickChosen, MailHint, StickChosen}},
    {.name = "NonePresentKeepsTheTypedPassword", .devices = {Mouse}, .typed = "口令1"_t, .password = "口令1"_t,
     .confirmation = "口令1"_t, .statusSince = {}},
    {.name = "NonePresentWithEmptyBox", .devices = {}, .password = {}, .confirmation = {},
     .statusSince = {NoDeviceRead}},
    {.name = "TickClearTickGivesTheSameKey", .devices = {Stick}, .clicks = 3, .password = StickKey,
     .confirmation = StickKey,
     .statusSince = {NoDeviceRead, MailHint, StickChosen, MailHint, StickDropped, NoDeviceRead, MailHint,
                     StickChosen}},
    {.name = "ClearingEmptiesATypedPassword", .devices = {Mouse}, .typed = "口令1"_t, .clicks = 2, .password = {},
     .confirmation = {}, .statusSince = {MailHint, StickDropped}},
    {.name = "ClearingEmptiesTheKey", .devices = {Stick}, .clicks = 2, .password = {}, .confirmation = {},
     .statusSince = {NoDeviceRead, MailHint, StickChosen, MailHint, StickDropped}},
    {.name = "ServiceNameInLowerCaseCounts",
     .devices = {{"usbstor", "USB\\VID_0781&PID_5567\\LOW"}, {"USBSTOR2", "USB\\VID_0781&PID_5567\\LONGER"}},
     .password = "YWOL|LOW；r7"_t, .confirmation = "YWOL|LOW；r7"_t,
     .statusSince = {NoDeviceRead, MailHint, StickChosen}},
    {.name = "ServiceNameInMixedCaseCounts", .devices = {{"UsbStor", "USB\\VID_0781&PID_5567\\MIX"}},
     .password = "YXIM|MIX；r7"_t, .confirmation = "YXIM|MIX；r7"_t,
     .statusSince = {NoDeviceRead, MailHint, StickChosen}},
    {.name = "LongerServiceNameDoesNotCount", .devices = {{"USBSTOR2", "USB\\VID_0781&PID_5567\\LONGER"}},
     .password = {}, .confirmation = {}, .statusSince = {NoDeviceRead}},
    {.name = "DeviceWithoutServicePassedOver", .devices = {{"", "USB\\VID_0781&PID_5567\\NONE"}}, .password = {},
     .confirmation = {}, .statusSince = {NoDeviceRead}},
    {.name = "CipherResultStartingWithZeroGivesFiveBytes", .devices = {Stick},
     .cipherResult = Bytes{0x00, 'A', 'B'}, .password = "Y；r7"_t, .confirmation = "Y；r7"_t,
     .statusSince = {NoDeviceRead, MailHint, StickChosen}},
    {.name = "FailingCipherGivesNoKey", .devices = {Stick}, .cipherResult = Bytes{}, .password = {},
     .confirmation = {}, .statusSince = {NoDeviceRead}},
    {.name = "IdWithoutBackslashIsTheSerial", .devices = {{"USBSTOR", "USB&P_1-2"}}, .password = "Y2-1_P&BSU|USB&P_1-2；r7"_t,
     .confirmation = "Y2-1_P&BSU|USB&P_1-2；r7"_t, .statusSince = {NoDeviceRead, MailHint, StickChosen}},
    {.name = "IdOf127CharactersIsRead", .devices = {{"USBSTOR", idOfLength(127)}},
     .password = Text::fromBytesOf("Y" + std::string(105, 'S') + "|" + std::string(105, 'S')) + "；r7"_t,
     .confirmation = Text::fromBytesOf("Y" + std::string(105, 'S') + "|" + std::string(105, 'S')) + "；r7"_t,
     .statusSince = {NoDeviceRead, MailHint, StickChosen}},
    // An unreadable ID would otherwise give every such device one and the same key.
    {.name = "IdOf128CharactersIsPassedOver", .devices = {Stick, {"USBSTOR", idOfLength(128)}},
     .password = StickKey, .confirmation = StickKey, .statusSince = {NoDeviceRead, MailHint, StickChosen}},
    {.name = "ListCannotBeOpened", .devices = {Stick}, .openFails = true, .password = {}, .confirmation = {},
     .statusSince = {NoDeviceRead}, .errorShown = true},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(UsbKey, UsbKeyBoxTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace yc
