/*
 * Supplies the device list with an implementation built on Windows' SetupAPI.
 */
#include "cli/device_list.h"

#include "platform/setupapi/setupapi_device_info.h"

namespace yc::cli {

std::unique_ptr<DeviceInfoApi> SystemDeviceList()
{
    return std::make_unique<SetupApiDeviceInfo>();
}

} // namespace yc::cli
