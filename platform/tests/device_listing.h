#pragma once
// What a device list gives, read through the calls the USB key makes: the tests
// of each system's binding list their devices with it.
#include "platform/device_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace yc::testing_support {

struct ListedDevice {
    std::string service;
    std::string instanceId;
    friend bool operator==(const ListedDevice&, const ListedDevice&) = default;
    friend std::ostream& operator<<(std::ostream& out, const ListedDevice& device)
    {
        return out << "{" << device.service << ", " << device.instanceId << "}";
    }
};

inline std::string TextIn(const std::vector<std::uint8_t>& buffer)
{
    return std::string(buffer.begin(), std::find(buffer.begin(), buffer.end(), std::uint8_t{0}));
}

// Every present device of the USB device class, in the list's order. A service
// that cannot be read shows as empty, which is how the USB key takes it.
inline std::vector<ListedDevice> ListUsbDevices(DeviceInfoApi& devices)
{
    DeviceList list = devices.GetClassDevs(UsbDeviceInterfaceClass, ListInterfaceClass | ListPresentDevices);
    EXPECT_NE(list, InvalidDeviceList);
    std::vector<ListedDevice> listed;
    DeviceRecord record{};
    record.size = sizeof(DeviceRecord);
    for (std::uint32_t index = 0; devices.EnumDeviceInfo(list, index, record); ++index) {
        std::uint32_t size = 0;
        devices.GetDeviceRegistryProperty(list, record, DeviceProperty::Service, {}, &size);
        std::vector<std::uint8_t> service(size, 0);
        devices.GetDeviceRegistryProperty(list, record, DeviceProperty::Service, service, nullptr);
        std::vector<std::uint8_t> id(128, 0);
        EXPECT_TRUE(devices.GetDeviceInstanceId(list, record, id, nullptr));
        listed.push_back({TextIn(service), TextIn(id)});
    }
    EXPECT_TRUE(devices.DestroyDeviceInfoList(list));
    return listed;
}

} // namespace yc::testing_support
