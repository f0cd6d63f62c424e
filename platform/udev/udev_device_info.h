#pragma once
#include "platform/device_list_snapshot.h"

namespace yc {

// The device list over libudev: the present USB devices, named as Windows names
// them (see windows_device_names.h). Only the USB device class can be listed.
class UdevDeviceInfo : public DeviceListSnapshot {
protected:
    std::optional<std::vector<DeviceEntry>> TakeSnapshot(const ClassGuid& deviceClass,
                                                         std::uint32_t flags) override;
};

} // namespace yc
