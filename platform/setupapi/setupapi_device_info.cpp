#include "platform/setupapi/setupapi_device_info.h"

#include "platform/bytes.h"
#include "platform/secure_wipe.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <setupapi.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace yc {
namespace {

static_assert(sizeof(DeviceRecord::reserved) == sizeof(SP_DEVINFO_DATA::Reserved));
static_assert(sizeof(DeviceList) == sizeof(HDEVINFO));

// An instance ID may be the key's serial: its copies are wiped as well.
using WideText = std::vector<wchar_t, WipingAllocator<wchar_t>>;

HDEVINFO toSet(DeviceList list)
{
    return reinterpret_cast<HDEVINFO>(list);
}

GUID toGuid(const ClassGuid& id)
{
    GUID guid{id.data1, id.data2, id.data3, {}};
    std::copy(std::begin(id.data4), std::end(id.data4), std::begin(guid.Data4));
    return guid;
}

ClassGuid fromGuid(const GUID& guid)
{
    ClassGuid id{guid.Data1, guid.Data2, guid.Data3, {}};
    std::copy(std::begin(guid.Data4), std::end(guid.Data4), std::begin(id.data4));
    return id;
}

std::optional<DWORD> toSetupFlags(std::uint32_t flags)
{
    constexpr std::pair<std::uint32_t, DWORD> known[] = {{ListPresentDevices, DIGCF_PRESENT},
                                                         {ListInterfaceClass, DIGCF_DEVICEINTERFACE}};
    DWORD setupFlags = 0;
    for (auto [flag, setupFlag] : known) {
        if (flags & flag)
            setupFlags |= setupFlag;
        flags &= ~flag;
    }
    if (flags != 0)
        return std::nullopt;
    return setupFlags;
}

SP_DEVINFO_DATA toDevInfoData(const DeviceRecord& record)
{
    SP_DEVINFO_DATA data{};
    // A record of another size goes on as one SetupAPI refuses itself.
    data.cbSize = record.size == sizeof(DeviceRecord) ? sizeof(SP_DEVINFO_DATA) : 0;
    data.ClassGuid = toGuid(record.classGuid);
    data.DevInst = record.instance;
    data.Reserved = record.reserved;
    return data;
}

// A whole text through `read(buffer, requiredUnits)`, a SetupAPI read that fills
// the buffer or reports the size it needs: asked for the size first, then read.
// The text ends at its first terminator, or where the read says it ends.
template <class Read>
std::optional<WideText> readWideText(Read read)
{
    WideText text;
    DWORD requiredUnits = 0;
    if (!read(text, requiredUnits)) {
        // Any other failure, a missing property above all, reports no usable size.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return std::nullopt;
        text.assign(requiredUnits, 0);
        if (!read(text, requiredUnits))
            return std::nullopt;
    }
    text.resize(std::min<std::size_t>(requiredUnits, text.size()));
    text.erase(std::find(text.begin(), text.end(), L'\0'), text.end());
    return text;
}

std::optional<Bytes> asciiBytes(const WideText& text)
{
    Bytes bytes;
    bytes.reserve(text.size());
    for (wchar_t unit : text) {
        if (unit > 0x7F)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(unit));
    }
    return bytes;
}

bool copyAscii(const std::optional<WideText>& text, std::span<std::uint8_t> buffer, std::uint32_t* requiredSize)
{
    std::optional<Bytes> bytes = text ? asciiBytes(*text) : std::nullopt;
    return bytes && CopyDeviceText(*bytes, buffer, requiredSize);
}

} // namespace

DeviceList SetupApiDeviceInfo::GetClassDevs(const ClassGuid& deviceClass, std::uint32_t flags)
{
    std::optional<DWORD> setupFlags = toSetupFlags(flags);
    if (!setupFlags)
        return InvalidDeviceList;
    GUID guid = toGuid(deviceClass);
    HDEVINFO set = SetupDiGetClassDevsW(&guid, nullptr, nullptr, *setupFlags);
    return set == INVALID_HANDLE_VALUE ? InvalidDeviceList : reinterpret_cast<DeviceList>(set);
}

bool SetupApiDeviceInfo::EnumDeviceInfo(DeviceList list, std::uint32_t index, DeviceRecord& record)
{
    if (record.size != sizeof(DeviceRecord))
        return false;
    SP_DEVINFO_DATA data{};
    data.cbSize = sizeof(data);
    if (!SetupDiEnumDeviceInfo(toSet(list), index, &data))
        return false;
    record.classGuid = fromGuid(data.ClassGuid);
    record.instance = data.DevInst;
    record.reserved = data.Reserved;
    return true;
}

bool SetupApiDeviceInfo::GetDeviceRegistryProperty(DeviceList list, const DeviceRecord& record,
                                                   DeviceProperty property, std::span<std::uint8_t> buffer,
                                                   std::uint32_t* requiredSize)
{
    if (property != DeviceProperty::Service)
        return false;
    SP_DEVINFO_DATA data = toDevInfoData(record);
    std::optional<WideText> service = readWideText([&](WideText& text, DWORD& requiredUnits) {
        DWORD type = 0;
        DWORD requiredBytes = 0;
        BOOL read = SetupDiGetDeviceRegistryPropertyW(toSet(list), &data, SPDRP_SERVICE, &type,
                                                      reinterpret_cast<BYTE*>(text.data()),
                                                      static_cast<DWORD>(text.size() * sizeof(wchar_t)), &requiredBytes);
        requiredUnits = (requiredBytes + 1) / sizeof(wchar_t);
        if (read && type != REG_SZ) {
            SetLastError(ERROR_INVALID_DATA);
            return false;
        }
        return read != FALSE;
    });
    return copyAscii(service, buffer, requiredSize);
}

bool SetupApiDeviceInfo::GetDeviceInstanceId(DeviceList list, const DeviceRecord& record,
                                             std::span<std::uint8_t> buffer, std::uint32_t* requiredSize)
{
    SP_DEVINFO_DATA data = toDevInfoData(record);
    std::optional<WideText> id = readWideText([&](WideText& text, DWORD& requiredUnits) {
        return SetupDiGetDeviceInstanceIdW(toSet(list), &data, text.data(), static_cast<DWORD>(text.size()),
                                           &requiredUnits);
    });
    return copyAscii(id, buffer, requiredSize);
}

bool SetupApiDeviceInfo::DestroyDeviceInfoList(DeviceList list)
{
    return SetupDiDestroyDeviceInfoList(toSet(list));
}

} // namespace yc
