#pragma once
#include "platform/bytes.h"
#include "platform/device_info.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace yc {

// What a device list tells of one device. An empty service stands for a device
// whose service property cannot be read.
struct DeviceEntry {
    std::string service;
    std::string instanceId;
};

// The device list calls over a copy of the devices taken when the list is opened,
// so a list stays the same while it is walked, whatever is plugged meanwhile.
// Bindings supply the copy.
class DeviceListSnapshot : public DeviceInfoApi {
public:
    DeviceList GetClassDevs(const ClassGuid& deviceClass, std::uint32_t flags) override
    {
        std::optional<std::vector<DeviceEntry>> devices = TakeSnapshot(deviceClass, flags);
        if (!devices)
            return InvalidDeviceList;
        DeviceList list = nextList_++;
        lists_.emplace(list, OpenList{deviceClass, std::move(*devices)});
        return list;
    }

    bool EnumDeviceInfo(DeviceList list, std::uint32_t index, DeviceRecord& record) override
    {
        auto it = lists_.find(list);
        if (it == lists_.end() || record.size != sizeof(DeviceRecord) || index >= it->second.devices.size())
            return false;
        record.classGuid = it->second.deviceClass;
        record.instance = index;
        record.reserved = static_cast<std::uintptr_t>(list);
        return true;
    }

    bool GetDeviceRegistryProperty(DeviceList list, const DeviceRecord& record, DeviceProperty property,
                                   std::span<std::uint8_t> buffer, std::uint32_t* requiredSize) override
    {
        const DeviceEntry* device = find(list, record);
        if (!device || property != DeviceProperty::Service || device->service.empty())
            return false;
        return CopyDeviceText(BytesOf(device->service), buffer, requiredSize);
    }

    bool GetDeviceInstanceId(DeviceList list, const DeviceRecord& record, std::span<std::uint8_t> buffer,
                             std::uint32_t* requiredSize) override
    {
        const DeviceEntry* device = find(list, record);
        return device && CopyDeviceText(BytesOf(device->instanceId), buffer, requiredSize);
    }

    bool DestroyDeviceInfoList(DeviceList list) override { return lists_.erase(list) == 1; }

    // Lists opened and not yet destroyed.
    std::size_t OpenLists() const { return lists_.size(); }

protected:
    // The present devices, or nothing when the list cannot be opened.
    virtual std::optional<std::vector<DeviceEntry>> TakeSnapshot(const ClassGuid& deviceClass,
                                                                 std::uint32_t flags) = 0;

private:
    const DeviceEntry* find(DeviceList list, const DeviceRecord& record) const
    {
        auto it = lists_.find(list);
        if (it == lists_.end() || record.size != sizeof(DeviceRecord) ||
            record.reserved != static_cast<std::uintptr_t>(list) || record.instance >= it->second.devices.size())
            return nullptr;
        return &it->second.devices[record.instance];
    }

    struct OpenList {
        ClassGuid deviceClass;
        std::vector<DeviceEntry> devices;
    };
    std::map<DeviceList, OpenList> lists_;
    DeviceList nextList_ = 1;
};

} // namespace yc
