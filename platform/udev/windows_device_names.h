#pragma once
#include <optional>
#include <string>

namespace yc {

// How Windows names what libudev tells of a USB device, so that a stick gives the
// same serial here as there.

// The service of the driver bound to the device: usb-storage and uas under their
// Windows names, any other driver under its own, none as the empty name.
std::string WindowsServiceName(const std::string& driver);

// The serial as Windows shows it (upper case), or nothing when Windows would not
// use it: empty, a byte below 0x20 or above 0x7F, a comma, or a backslash, which
// no instance name holds.
std::optional<std::string> UsableSerial(const std::string& serial);

// "USB\VID_vvvv&PID_pppp\SERIAL" for a usable serial. Without one, an ID that holds
// no backslash and is bound to the port (`portName`, the kernel's name of the
// device such as "1-1.2"), so it stays the same for the same port.
std::string WindowsInstanceId(const std::string& vendorId, const std::string& productId,
                              const std::optional<std::string>& serial, const std::string& portName);

} // namespace yc
