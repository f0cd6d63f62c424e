#include "usbkey/usb_storage_search.h"

namespace yc {
using namespace literals;

bool FindNextUsbStorage(DeviceInfoApi& devices, DeviceList list, std::uint32_t& index, DeviceRecord& record)
{
    if (list == InvalidDeviceList)
        return false;
    DeviceRecord own{};
    own.size = sizeof(DeviceRecord);
    bool found = false;
    while (devices.EnumDeviceInfo(list, index, own)) {
        ++index;
        if (IsUsbStorage(devices, list, own)) {
            found = true;
            break;
        }
    }
    record = own;
    return found;
}

bool IsUsbStorage(DeviceInfoApi& devices, DeviceList list, const DeviceRecord& record)
{
    // The first read only learns the size; a device without a service leaves it 0
    // and reads as the empty name.
    std::uint32_t size = 0;
    devices.GetDeviceRegistryProperty(list, record, DeviceProperty::Service, {}, &size);
    Bytes service(size, 0);
    devices.GetDeviceRegistryProperty(list, record, DeviceProperty::Service, service, nullptr);
    return toText(service).asciiUpper() == "USBSTOR"_t;
}

std::optional<Text> ReadInstanceSerial(DeviceInfoApi& devices, DeviceList list, const DeviceRecord& record)
{
    // An ID that does not fit is passed over rather than read as the empty serial,
    // which would give every such device one and the same key.
    Bytes buffer(InstanceIdBufferSize, 0);
    std::uint32_t required = 0;
    if (!devices.GetDeviceInstanceId(list, record, buffer, &required))
        return std::nullopt;
    Text id = toText(buffer);
    long lastBackslash = id.lastPos("\\"_t);
    return id.right(static_cast<std::size_t>(static_cast<long>(id.size()) - lastBackslash));
}

} // namespace yc
