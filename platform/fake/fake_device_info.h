#pragma once
#include "platform/device_list_snapshot.h"

#include <vector>

namespace yc {

// A device list for tests: the devices a test plugs in, listed in that order.
class FakeDeviceInfo : public DeviceListSnapshot {
public:
    void Plug(DeviceEntry device);
    void UnplugAll();
    // While set, opening a list fails.
    void SetOpenFails(bool fails);

    struct OpenRequest {
        ClassGuid deviceClass;
        std::uint32_t flags;
    };
    // Every GetClassDevs so far, failed ones included.
    const std::vector<OpenRequest>& Opens() const { return opens_; }

protected:
    std::optional<std::vector<DeviceEntry>> TakeSnapshot(const ClassGuid& deviceClass,
                                                         std::uint32_t flags) override;

private:
    std::vector<DeviceEntry> devices_;
    std::vector<OpenRequest> opens_;
    bool openFails_ = false;
};

} // namespace yc
