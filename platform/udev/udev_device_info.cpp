/*
 * Lists the present USB devices through libudev and gives each a service name and an instance ID
 * in Windows form. A first scan finds whole devices; for each one a second scan below it looks for
 * the interface whose driver becomes the service. Everything returned is copied into strings, so
 * no entry depends on a libudev handle.
 */
#include "platform/udev/udev_device_info.h"

#include "platform/udev/windows_device_names.h"

#include <libudev.h>

#include <memory>

namespace yc {
namespace {

struct UdevUnref {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
using UdevPtr = std::unique_ptr<udev, UdevUnref>;
using EnumeratePtr = std::unique_ptr<udev_enumerate, UdevUnref>;
using DevicePtr = std::unique_ptr<udev_device, UdevUnref>;

// libudev returns null for an attribute the device lacks, and a std::string must not be built from
// null.
std::string orEmpty(const char* value)
{
    return value ? value : "";
}

// Enumerates the "usb" devices of one devtype, below `parent` when given, in the
// order of their sysfs paths; nothing when the scan fails.
std::optional<std::vector<DevicePtr>> usbDevices(udev* context, const char* devtype, udev_device* parent)
{
    EnumeratePtr scan(udev_enumerate_new(context));
    // The matches have to be set before the scan, which applies them all together.
    if (!scan || udev_enumerate_add_match_subsystem(scan.get(), "usb") < 0 ||
        udev_enumerate_add_match_property(scan.get(), "DEVTYPE", devtype) < 0 ||
        (parent && udev_enumerate_add_match_parent(scan.get(), parent) < 0) ||
        udev_enumerate_scan_devices(scan.get()) < 0)
        return std::nullopt;
    std::vector<DevicePtr> devices;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(scan.get()))
    {
        // A device unplugged since the scan gives null here; it is skipped and the rest of the
        // list stands.
        DevicePtr device(udev_device_new_from_syspath(context, udev_list_entry_get_name(entry)));
        if (device)
            devices.push_back(std::move(device));
    }
    return devices;
}

// Whether `usbInterface` is one of `device`'s own: the subtree of a hub also holds
// the interfaces of the devices plugged into it.
bool isOwnInterface(udev_device* usbInterface, udev_device* device)
{
    // The parent is borrowed from the child, so it gets no DevicePtr. It is another object than
    // `device` even for the same hardware, hence the comparison by path.
    udev_device* parent = udev_device_get_parent(usbInterface);
    return parent && orEmpty(udev_device_get_syspath(parent)) == orEmpty(udev_device_get_syspath(device));
}

// The driver of the device's first own interface that has one; empty when none has.
std::string interfaceDriver(udev* context, udev_device* device)
{
    // A failed scan ends like a device without a driver: it stays listed, with an empty service.
    std::optional<std::vector<DevicePtr>> interfaces = usbDevices(context, "usb_interface", device);
    if (!interfaces)
        return {};
    for (const DevicePtr& usbInterface : *interfaces)
        if (const char* driver = udev_device_get_driver(usbInterface.get());
            driver && isOwnInterface(usbInterface.get(), device))
            return driver;
    return {};
}

DeviceEntry describe(udev* context, udev_device* device)
{
    // A missing serial and an unusable one both become nullopt, and the ID then uses the port:
    // sysname "1-2" ends it in "PORT_1-2".
    const char* serial = udev_device_get_sysattr_value(device, "serial");
    return {WindowsServiceName(interfaceDriver(context, device)),
            WindowsInstanceId(orEmpty(udev_device_get_sysattr_value(device, "idVendor")),
                              orEmpty(udev_device_get_sysattr_value(device, "idProduct")),
                              serial ? UsableSerial(serial) : std::nullopt,
                              orEmpty(udev_device_get_sysname(device)))};
}

} // namespace

std::optional<std::vector<DeviceEntry>> UdevDeviceInfo::TakeSnapshot(const ClassGuid& deviceClass, std::uint32_t)
{
    // nullopt means the list cannot be opened; an empty vector is a valid list without devices.
    if (deviceClass != UsbDeviceInterfaceClass)
        return std::nullopt;
    UdevPtr context(udev_new());
    if (!context)
        return std::nullopt;
    std::optional<std::vector<DevicePtr>> devices = usbDevices(context.get(), "usb_device", nullptr);
    if (!devices)
        return std::nullopt;
    std::vector<DeviceEntry> entries;
    for (const DevicePtr& device : *devices)
        entries.push_back(describe(context.get(), device.get()));
    return entries;
}

} // namespace yc
