/*
 * Walks the USB storage devices of one device list and hands on the key derived from each serial,
 * passing over a device that yields no serial or no key.
 */
#include "usbkey/stick_keys.h"

#include "usbkey/usb_key.h"
#include "usbkey/usb_storage_search.h"

namespace yc {

bool ForEachStickKey(DeviceInfoApi& devices, CryptoServices& crypto, const std::function<void(const Text& key)>& found)
{
    DeviceList list = devices.GetClassDevs(UsbDeviceInterfaceClass, ListInterfaceClass | ListPresentDevices);
    if (list == InvalidDeviceList)
        return false;
    std::uint32_t index = 0;
    DeviceRecord record{};
    while (FindNextUsbStorage(devices, list, index, record)) {
        std::optional<Text> serial = ReadInstanceSerial(devices, list, record);
        std::optional<Text> key = serial ? DeriveUsbKey(crypto, *serial) : std::nullopt;
        if (key)
            found(*key);
    }
    devices.DestroyDeviceInfoList(list);
    // Also true when no key was found.
    return true;
}

} // namespace yc
