/*
 * Hands out copies of a list the test edits, so a snapshot already taken keeps its devices after a
 * later Plug or UnplugAll.
 */
#include "platform/fake/fake_device_info.h"

namespace yc {

void FakeDeviceInfo::Plug(DeviceEntry device)
{
    devices_.push_back(std::move(device));
}

void FakeDeviceInfo::UnplugAll()
{
    devices_.clear();
}

void FakeDeviceInfo::SetOpenFails(bool fails)
{
    openFails_ = fails;
}

std::optional<std::vector<DeviceEntry>> FakeDeviceInfo::TakeSnapshot(const ClassGuid& deviceClass,
                                                                     std::uint32_t flags)
{
    // Recorded ahead of the failure check, which may return early.
    opens_.push_back({deviceClass, flags});
    if (openFails_)
        return std::nullopt;
    return devices_;
}

} // namespace yc
