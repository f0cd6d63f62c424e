#pragma once
#include "platform/device_info.h"

namespace yc {

// The device list over SetupAPI, call for call: the list is SetupAPI's device
// information set, a record its SP_DEVINFO_DATA.
//
// Texts come back as one byte for each UTF-16 code unit. Windows makes device
// IDs and service names of ASCII alone, and the Linux binding gives the same
// ASCII for the same stick, so a stick's serial, and with it its key, is the
// same byte for byte on both systems. A text holding a unit past 0x7F is read
// as missing (failing without a size): no code page may turn it into a serial
// that is another stick's, or into one the Linux binding never gives.
class SetupApiDeviceInfo : public DeviceInfoApi {
public:
    // Takes ListPresentDevices and ListInterfaceClass; other flags are refused.
    DeviceList GetClassDevs(const ClassGuid& deviceClass, std::uint32_t flags) override;
    bool EnumDeviceInfo(DeviceList list, std::uint32_t index, DeviceRecord& record) override;
    bool GetDeviceRegistryProperty(DeviceList list, const DeviceRecord& record, DeviceProperty property,
                                   std::span<std::uint8_t> buffer, std::uint32_t* requiredSize) override;
    bool GetDeviceInstanceId(DeviceList list, const DeviceRecord& record, std::span<std::uint8_t> buffer,
                             std::uint32_t* requiredSize) override;
    bool DestroyDeviceInfoList(DeviceList list) override;
};

} // namespace yc
