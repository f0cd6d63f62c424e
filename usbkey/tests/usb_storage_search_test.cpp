/*
 * Walks a fake device list to check that the search resumes from the caller's index and leaves
 * that index alone when the list is invalid.
 */
#include "usbkey/usb_storage_search.h"

#include "platform/fake/fake_device_info.h"

#include <gtest/gtest.h>

namespace yc {
namespace {

TEST(FindNextUsbStorage, ResumesBehindTheLastDeviceLookedAt)
{
    FakeDeviceInfo devices;
    devices.Plug({"usbhid", "USB\\VID_046D&PID_C077\\M1"});
    devices.Plug({"USBSTOR", "USB\\VID_0781&PID_5567\\S1"});
    devices.Plug({"hub", "USB\\VID_05E3&PID_0608\\H1"});
    devices.Plug({"USBSTOR", "USB\\VID_0951&PID_1666\\S2"});
    devices.Plug({"usbhid", "USB\\VID_046D&PID_C077\\M2"});
    DeviceList list = devices.GetClassDevs(UsbDeviceInterfaceClass, ListInterfaceClass | ListPresentDevices);

    struct Step {
        bool found;
        std::uint32_t indexAfter;
        const char* serial;
    };
    // The first call passes entry 0, matches entry 1 and leaves 2; the second passes 2, matches 3
    // and leaves 4. The third passes 4 and ends at 5, where the fourth stays.
    const Step steps[] = {{true, 2, "S1"}, {true, 4, "S2"}, {false, 5, nullptr}, {false, 5, nullptr}};
    std::uint32_t index = 0;
    for (const Step& step : steps) {
        DeviceRecord record{};
        ASSERT_EQ(FindNextUsbStorage(devices, list, index, record), step.found);
        EXPECT_EQ(index, step.indexAfter);
        if (step.found) {
            EXPECT_EQ(ReadInstanceSerial(devices, list, record), Text::fromBytesOf(step.serial));
        }
    }
    EXPECT_TRUE(devices.DestroyDeviceInfoList(list));
}

TEST(FindNextUsbStorage, InvalidListFindsNothing)
{
    // A stick is plugged in, so the false result comes from the invalid list and not from a lack
    // of devices.
    FakeDeviceInfo devices;
    devices.Plug({"USBSTOR", "USB\\VID_0781&PID_5567\\S1"});
    std::uint32_t index = 0;
    DeviceRecord record{};
    EXPECT_FALSE(FindNextUsbStorage(devices, InvalidDeviceList, index, record));
    EXPECT_EQ(index, 0u);
}

} // namespace
} // namespace yc
