#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace yc {

// A device class identifier in the usual 16-byte in-memory layout.
struct ClassGuid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};
    friend bool operator==(const ClassGuid&, const ClassGuid&) = default;
};
static_assert(sizeof(ClassGuid) == 16);

// The interface class of USB devices: {A5DCBF10-6530-11D2-901F-00C04FB951ED}.
inline constexpr ClassGuid UsbDeviceInterfaceClass{
    0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};

// Flags of GetClassDevs.
inline constexpr std::uint32_t ListPresentDevices = 0x02;
inline constexpr std::uint32_t ListInterfaceClass = 0x10;

// An open device list; InvalidDeviceList when it could not be opened.
using DeviceList = std::intptr_t;
inline constexpr DeviceList InvalidDeviceList = -1;

// One device of a list. The caller sets `size` to sizeof(DeviceRecord) before
// EnumDeviceInfo fills in the rest; a record of another size is refused.
struct DeviceRecord {
    std::uint32_t size = 0;
    ClassGuid classGuid;
    std::uint32_t instance = 0;
    std::uintptr_t reserved = 0;
};

enum class DeviceProperty : std::uint32_t { Service = 4 };

// The present devices of one class, read as a list that is opened, walked by
// index and destroyed. Texts come back as zero-terminated bytes in the caller's
// buffer.
class DeviceInfoApi {
public:
    virtual ~DeviceInfoApi() = default;

    virtual DeviceList GetClassDevs(const ClassGuid& deviceClass, std::uint32_t flags) = 0;
    // False when `index` lies past the last device (or the record's size is wrong).
    virtual bool EnumDeviceInfo(DeviceList list, std::uint32_t index, DeviceRecord& record) = 0;
    // Reports the size the property needs, terminator included, through
    // `requiredSize` (when given) and fails when `buffer` is smaller; an empty
    // buffer only asks for the size. Fails without reporting a size when the
    // device has no such property.
    virtual bool GetDeviceRegistryProperty(DeviceList list, const DeviceRecord& record, DeviceProperty property,
                                           std::span<std::uint8_t> buffer, std::uint32_t* requiredSize) = 0;
    // The instance ID, terminator included; fails and leaves `buffer` as it was
    // when the ID does not fit.
    virtual bool GetDeviceInstanceId(DeviceList list, const DeviceRecord& record, std::span<std::uint8_t> buffer,
                                     std::uint32_t* requiredSize) = 0;
    virtual bool DestroyDeviceInfoList(DeviceList list) = 0;
};

// Hands `text` back as the calls above do: its size with the terminator through
// `requiredSize` (when given); the text and its terminator in `buffer` when they
// fit, else false with `buffer` as it was.
inline bool CopyDeviceText(std::span<const std::uint8_t> text, std::span<std::uint8_t> buffer,
                           std::uint32_t* requiredSize)
{
    if (requiredSize)
        *requiredSize = static_cast<std::uint32_t>(text.size() + 1);
    if (buffer.size() <= text.size())
        return false;
    std::copy(text.begin(), text.end(), buffer.begin());
    buffer[text.size()] = 0;
    return true;
}

} // namespace yc
