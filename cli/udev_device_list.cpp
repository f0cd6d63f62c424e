#include "cli/device_list.h"

#include "platform/udev/udev_device_info.h"

namespace yc::cli {

std::unique_ptr<DeviceInfoApi> SystemDeviceList()
{
    return std::make_unique<UdevDeviceInfo>();
}

} // namespace yc::cli
