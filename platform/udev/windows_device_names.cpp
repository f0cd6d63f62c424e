#include "platform/udev/windows_device_names.h"

#include "platform/text.h"

#include <algorithm>

namespace yc {
namespace {

// The one upper-casing rule of the system: ASCII letters only.
std::string asciiUpper(const std::string& s)
{
    return Text::fromBytesOf(s).asciiUpper().bytes();
}

} // namespace

std::string WindowsServiceName(const std::string& driver)
{
    if (driver == "usb-storage")
        return "USBSTOR";
    if (driver == "uas")
        return "UASPStor";
    return driver;
}

std::optional<std::string> UsableSerial(const std::string& serial)
{
    bool usable = !serial.empty() && std::all_of(serial.begin(), serial.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        // A backslash would split the instance name, whose last part is read as the serial.
        return byte >= 0x20 && byte <= 0x7F && c != ',' && c != '\\';
    });
    if (!usable)
        return std::nullopt;
    return asciiUpper(serial);
}

std::string WindowsInstanceId(const std::string& vendorId, const std::string& productId,
                              const std::optional<std::string>& serial, const std::string& portName)
{
    std::string device = "VID_" + asciiUpper(vendorId) + "&PID_" + asciiUpper(productId);
    if (serial)
        return "USB\\" + device + "\\" + *serial;
    return "USB&" + device + "&PORT_" + portName;
}

} // namespace yc
