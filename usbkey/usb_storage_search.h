#pragma once
#include "platform/device_info.h"
#include "platform/text.h"

#include <cstdint>
#include <optional>

namespace yc {

// Instance IDs longer than this, terminator included, cannot be read.
inline constexpr std::uint32_t InstanceIdBufferSize = 128;

// Walks `list` from `index` to the next USB storage device. True: `record` is that
// device's and `index` points behind it. False: the list holds no further one
// (`index` then points past the last device looked at).
bool FindNextUsbStorage(DeviceInfoApi& devices, DeviceList list, std::uint32_t& index, DeviceRecord& record);

// Whether the device's service name, in any letter case, is "USBSTOR".
bool IsUsbStorage(DeviceInfoApi& devices, DeviceList list, const DeviceRecord& record);

// The part of the device's instance ID behind its last backslash (the whole ID
// when it holds none); nothing when the ID cannot be read into the buffer.
std::optional<Text> ReadInstanceSerial(DeviceInfoApi& devices, DeviceList list, const DeviceRecord& record);

} // namespace yc
