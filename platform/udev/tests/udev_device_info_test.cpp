// Each test runs under umockdev-run with the device file of its name (see
// CMakeLists.txt), so it sees exactly those devices.
#include "platform/udev/udev_device_info.h"

#include "platform/tests/device_listing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace yc {
namespace {

using Listed = testing_support::ListedDevice;

// What the mocked device tree shows.
std::vector<Listed> listUsbDevices()
{
    EXPECT_NE(std::getenv("UMOCKDEV_DIR"), nullptr) << "run under umockdev-run";
    UdevDeviceInfo devices;
    return testing_support::ListUsbDevices(devices);
}

TEST(UdevDeviceList, NoDevices)
{
    EXPECT_EQ(listUsbDevices(), std::vector<Listed>{});
}

TEST(UdevDeviceList, StickWithSerial)
{
    EXPECT_EQ(listUsbDevices(),
              (std::vector<Listed>{{"USBSTOR", "USB\\VID_0781&PID_5567\\4C530001230815117280"}}));
}

TEST(UdevDeviceList, StickWithoutSerial)
{
    EXPECT_EQ(listUsbDevices(), (std::vector<Listed>{{"USBSTOR", "USB&VID_090C&PID_1000&PORT_1-2"}}));
}

TEST(UdevDeviceList, StickOnUas)
{
    EXPECT_EQ(listUsbDevices(), (std::vector<Listed>{{"UASPStor", "USB\\VID_174C&PID_55AA\\0123456789AB"}}));
}

TEST(UdevDeviceList, TwoSticks)
{
    EXPECT_EQ(listUsbDevices(), (std::vector<Listed>{{"USBSTOR", "USB\\VID_0781&PID_5567\\4C530001230815117280"},
                                                     {"USBSTOR", "USB\\VID_0951&PID_1666\\E0D55EA574A9"}}));
}

TEST(UdevDeviceList, StickBehindHub)
{
    // The hub's service is that of its own interface, not of the stick below it.
    EXPECT_EQ(listUsbDevices(), (std::vector<Listed>{{"hub", "USB&VID_05E3&PID_0610&PORT_1-2"},
                                                     {"USBSTOR", "USB\\VID_0781&PID_5567\\4C530001230815117280"}}));
}

TEST(UdevDeviceList, UnusableSerials)
{
    // A comma, a byte above 0x7F, a control character, a backslash (which would
    // end the instance name early: "AAAA\1234" would give the key of "1234").
    EXPECT_EQ(listUsbDevices(), (std::vector<Listed>{{"USBSTOR", "USB&VID_0781&PID_5567&PORT_1-1"},
                                                     {"USBSTOR", "USB&VID_0781&PID_5567&PORT_1-2"},
                                                     {"USBSTOR", "USB&VID_0781&PID_5567&PORT_1-3"},
                                                     {"USBSTOR", "USB&VID_0781&PID_5567&PORT_1-4"}}));
}

TEST(UdevDeviceList, NonStorageDevices)
{
    // A mouse, and a device none of whose interfaces has a driver.
    EXPECT_EQ(listUsbDevices(), (std::vector<Listed>{{"usbhid", "USB&VID_046D&PID_C077&PORT_1-5"},
                                                     {"", "USB\\VID_0BDA&PID_8153\\000001"}}));
}

TEST(UdevDeviceList, OnlyTheUsbDeviceClassOpens)
{
    UdevDeviceInfo devices;
    ClassGuid other = UsbDeviceInterfaceClass;
    other.data1 ^= 1;
    EXPECT_EQ(devices.GetClassDevs(other, ListInterfaceClass | ListPresentDevices), InvalidDeviceList);
}

} // namespace
} // namespace yc
