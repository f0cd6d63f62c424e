#pragma once
#include "platform/device_info.h"

#include <memory>

namespace yc::cli {

// The present devices as this system lists them: udev on Linux
// (udev_device_list.cpp), SetupAPI on Windows (setupapi_device_list.cpp).
std::unique_ptr<DeviceInfoApi> SystemDeviceList();

} // namespace yc::cli
