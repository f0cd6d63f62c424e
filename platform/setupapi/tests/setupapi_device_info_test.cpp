// The tests plug fake USB devices into the registry of the Wine prefix they run
// in, where SetupAPI finds its devices, and take them out again afterwards. The
// cases mirror the udev binding's device files.
#include "platform/setupapi/setupapi_device_info.h"

#include "app/system_crypto_services.h"
#include "platform/tests/device_listing.h"
#include "usbkey/tests/known_stick_keys.h"
#include "usbkey/usb_key.h"
#include "usbkey/usb_storage_search.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace yc {
namespace {

using testing_support::ListedDevice;
using testing_support::ListUsbDevices;
using namespace known_stick_keys;

const std::wstring UsbInterfaceClass = L"{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
// The setup class of USB devices: SetupAPI gives no record for a device node without one.
const std::wstring UsbSetupClass = L"{36FC9E60-C465-11CF-8056-444553540000}";
constexpr ClassGuid UsbSetupClassGuid{
    0x36FC9E60, 0xC465, 0x11CF, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

std::wstring widenAscii(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

// USB devices as Windows records present ones: the device node under Enum, and
// its device interface of the USB class, linked.
class FakeUsbDevices {
public:
    FakeUsbDevices() = default;
    FakeUsbDevices(const FakeUsbDevices&) = delete;
    FakeUsbDevices& operator=(const FakeUsbDevices&) = delete;
    ~FakeUsbDevices() { UnplugAll(); }

    void Plug(const std::wstring& instanceId, const std::optional<std::wstring>& service)
    {
        const std::wstring node = L"System\\CurrentControlSet\\Enum\\" + instanceId;
        setString(node, L"ClassGUID", UsbSetupClass);
        if (service)
            setString(node, L"Service", *service);
        std::wstring reference = instanceId;
        std::replace(reference.begin(), reference.end(), L'\\', L'#');
        const std::wstring iface = L"System\\CurrentControlSet\\Control\\DeviceClasses\\" + UsbInterfaceClass +
                                   L"\\##?#" + reference + L"#" + UsbInterfaceClass;
        setString(iface, L"DeviceInstance", instanceId);
        setString(iface + L"\\#", L"SymbolicLink", L"\\\\?\\" + reference + L"#" + UsbInterfaceClass);
        DWORD linked = 1;
        setValue(iface + L"\\#\\Control", L"Linked", REG_DWORD, &linked, sizeof(linked));
    }

    void UnplugAll()
    {
        for (auto key = created_.rbegin(); key != created_.rend(); ++key)
            EXPECT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, key->c_str()), ERROR_SUCCESS);
        created_.clear();
    }

private:
    void setString(const std::wstring& path, const wchar_t* name, const std::wstring& value)
    {
        setValue(path, name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

    void setValue(const std::wstring& path, const wchar_t* name, DWORD type, const void* data, DWORD size)
    {
        HKEY key = create(path);
        ASSERT_NE(key, nullptr) << "cannot create the key";
        EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // Opens `path` below HKLM, making the keys it lacks level by level; the
    // outermost key it makes is kept, to be removed with everything below it.
    HKEY create(const std::wstring& path)
    {
        bool madeAbove = false;
        for (std::size_t start = 0; start <= path.size();) {
            std::size_t end = std::min(path.find(L'\\', start), path.size());
            HKEY next = nullptr;
            DWORD disposition = 0;
            LONG made = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.substr(0, end).c_str(), 0, nullptr, 0,
                                        KEY_ALL_ACCESS, nullptr, &next, &disposition);
            if (made != ERROR_SUCCESS)
                return nullptr;
            if (disposition == REG_CREATED_NEW_KEY && !madeAbove) {
                created_.push_back(path.substr(0, end));
                madeAbove = true;
            }
            if (end == path.size())
                return next;
            RegCloseKey(next);
            start = end + 1;
        }
        return nullptr;
    }

    std::vector<std::wstring> created_;
};

// Each test starts and ends with the prefix's own devices alone.
class SetupApiDeviceList : public ::testing::Test {
protected:
    void SetUp() override { ownDevices_ = ListUsbDevices(devices); }
    void TearDown() override
    {
        plugged.UnplugAll();
        EXPECT_EQ(ListUsbDevices(devices), ownDevices_) << "the registry keeps a fake device";
    }

    // The keys the USB key derives from the listed sticks, in hex.
    std::vector<std::string> stickKeys() { return StickKeysHex(devices, crypto); }
    std::string keyOfSerial(const std::string& serial)
    {
        std::optional<Text> key = DeriveUsbKey(crypto, Text::fromBytesOf(serial));
        return key ? contract::primitive_vectors::ToHex(BytesOf(key->bytes())) : "no key";
    }

    SetupApiDeviceInfo devices;
    FakeUsbDevices plugged;
    SystemCryptoServices crypto{ScryptParams{1, 1, 1}, 1000};

private:
    std::vector<ListedDevice> ownDevices_;
};

struct Plugged {
    const char* instanceId;
    const char* service;  // null: the node has none
};

struct ListingCase {
    const char* name;
    std::vector<Plugged> plugged;
    std::vector<ListedDevice> listed;
    // What the USB key takes as the serials of the sticks, in order.
    std::vector<std::string> serials;
    friend void PrintTo(const ListingCase& c, std::ostream* out) { *out << c.name; }
};

// The udev binding's device file of the same name, as Windows records it.
const ListingCase ListingCases[] = {
    {"NoDevices", {}, {}, {}},
    {"StickWithSerial",
     {{SanDiskStick.instanceId, "USBSTOR"}},
     {{"USBSTOR", SanDiskStick.instanceId}},
     {"4C530001230815117280"}},
    {"TwoSticks",
     {{SanDiskStick.instanceId, "USBSTOR"}, {KingstonStick.instanceId, "USBSTOR"}},
     {{"USBSTOR", SanDiskStick.instanceId}, {"USBSTOR", KingstonStick.instanceId}},
     {"4C530001230815117280", "E0D55EA574A9"}},
    // Without a serial Windows names the stick after its hub and port, where the
    // udev binding names the port its own way ("USB&VID_090C&PID_1000&PORT_1-2"):
    // bound to the port on both systems, the key differs between them.
    {"StickWithoutSerial",
     {{"USB\\VID_090C&PID_1000\\5&2F0C8D3&0&2", "USBSTOR"}},
     {{"USBSTOR", "USB\\VID_090C&PID_1000\\5&2F0C8D3&0&2"}},
     {"5&2F0C8D3&0&2"}},
    // Windows' hub drops a serial with a comma for the port-bound name above;
    // an ID that holds one all the same is Windows' word and goes through as it is.
    {"SerialWithComma",
     {{"USB\\VID_0781&PID_5567\\AB,CD", "USBSTOR"}},
     {{"USBSTOR", "USB\\VID_0781&PID_5567\\AB,CD"}},
     {"AB,CD"}},
    {"StickOnUas",
     {{"USB\\VID_174C&PID_55AA\\0123456789AB", "UASPStor"}},
     {{"UASPStor", "USB\\VID_174C&PID_55AA\\0123456789AB"}},
     {}},
    {"StickBehindHub",
     {{"USB\\VID_05E3&PID_0610\\5&2F0C8D3&0&2", "USBHUB3"}, {SanDiskStick.instanceId, "USBSTOR"}},
     {{"USBHUB3", "USB\\VID_05E3&PID_0610\\5&2F0C8D3&0&2"}, {"USBSTOR", SanDiskStick.instanceId}},
     {"4C530001230815117280"}},
    // A mouse, and a device with no service.
    {"NonStorageDevices",
     {{"USB\\VID_046D&PID_C077\\5&2F0C8D3&0&5", "HidUsb"}, {"USB\\VID_0BDA&PID_8153\\000001", nullptr}},
     {{"HidUsb", "USB\\VID_046D&PID_C077\\5&2F0C8D3&0&5"}, {"", "USB\\VID_0BDA&PID_8153\\000001"}},
     {}},
};

class SetupApiListing : public SetupApiDeviceList, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(SetupApiListing, ListsThePluggedDevicesAndTheirSticksKeys)
{
    const ListingCase& c = GetParam();
    for (const Plugged& device : c.plugged)
        plugged.Plug(widenAscii(device.instanceId),
                     device.service ? std::optional(widenAscii(device.service)) : std::nullopt);
    EXPECT_EQ(ListUsbDevices(devices), c.listed);
    std::vector<std::string> keys;
    for (const std::string& serial : c.serials)
        keys.push_back(keyOfSerial(serial));
    EXPECT_EQ(stickKeys(), keys);
}

INSTANTIATE_TEST_SUITE_P(Registry, SetupApiListing, ::testing::ValuesIn(ListingCases),
                         [](const ::testing::TestParamInfo<ListingCase>& info) { return info.param.name; });

TEST_F(SetupApiDeviceList, KnownSticksGiveTheKeysTheLinuxBuildPins)
{
    plugged.Plug(widenAscii(SanDiskStick.instanceId), L"USBSTOR");
    plugged.Plug(widenAscii(KingstonStick.instanceId), L"USBSTOR");
    EXPECT_EQ(stickKeys(), (std::vector<std::string>{SanDiskStick.keyHex, KingstonStick.keyHex}));
}

TEST_F(SetupApiDeviceList, RemovingTheKeysRemovesTheStick)
{
    plugged.Plug(widenAscii(SanDiskStick.instanceId), L"USBSTOR");
    ASSERT_EQ(stickKeys().size(), 1u);
    plugged.UnplugAll();
    EXPECT_EQ(stickKeys(), std::vector<std::string>{});
}

// Opens the USB list and hands `check` the record of its one device.
template <class Check>
void withOnlyDevice(DeviceInfoApi& devices, Check check)
{
    DeviceList list = devices.GetClassDevs(UsbDeviceInterfaceClass, ListInterfaceClass | ListPresentDevices);
    ASSERT_NE(list, InvalidDeviceList);
    DeviceRecord record{};
    record.size = sizeof(DeviceRecord);
    ASSERT_TRUE(devices.EnumDeviceInfo(list, 0, record));
    EXPECT_FALSE(devices.EnumDeviceInfo(list, 1, record));
    check(list, record);
    EXPECT_TRUE(devices.DestroyDeviceInfoList(list));
}

const std::vector<std::uint8_t> Untouched(64, 0xEE);

TEST_F(SetupApiDeviceList, TextsComeWithTheirExactSizes)
{
    plugged.Plug(widenAscii(SanDiskStick.instanceId), L"USBSTOR");
    withOnlyDevice(devices, [&](DeviceList list, const DeviceRecord& record) {
        const std::string id = SanDiskStick.instanceId;
        struct Read {
            std::string text;
            std::function<bool(std::span<std::uint8_t>, std::uint32_t*)> read;
        };
        const Read reads[] = {
            {"USBSTOR",
             [&](std::span<std::uint8_t> buffer, std::uint32_t* size) {
                 return devices.GetDeviceRegistryProperty(list, record, DeviceProperty::Service, buffer, size);
             }},
            {id, [&](std::span<std::uint8_t> buffer, std::uint32_t* size) {
                 return devices.GetDeviceInstanceId(list, record, buffer, size);
             }},
        };
        for (const Read& r : reads) {
            SCOPED_TRACE(r.text);
            const std::uint32_t needed = static_cast<std::uint32_t>(r.text.size() + 1);
            std::uint32_t size = 0;
            EXPECT_FALSE(r.read({}, &size));
            EXPECT_EQ(size, needed);

            std::vector<std::uint8_t> tooSmall(Untouched.begin(), Untouched.begin() + needed - 1);
            size = 0;
            EXPECT_FALSE(r.read(tooSmall, &size));
            EXPECT_EQ(size, needed);
            EXPECT_EQ(tooSmall, std::vector<std::uint8_t>(needed - 1, 0xEE));

            std::vector<std::uint8_t> exact(needed, 0xEE);
            ASSERT_TRUE(r.read(exact, nullptr));
            std::vector<std::uint8_t> expected(r.text.begin(), r.text.end());
            expected.push_back(0);
            EXPECT_EQ(exact, expected);
        }
    });
}

TEST_F(SetupApiDeviceList, AMissingServiceFailsWithoutASize)
{
    plugged.Plug(L"USB\\VID_0BDA&PID_8153\\000001", std::nullopt);
    withOnlyDevice(devices, [&](DeviceList list, const DeviceRecord& record) {
        std::vector<std::uint8_t> buffer = Untouched;
        for (std::span<std::uint8_t> offered : {std::span<std::uint8_t>{}, std::span<std::uint8_t>(buffer)}) {
            std::uint32_t size = 77;
            EXPECT_FALSE(devices.GetDeviceRegistryProperty(list, record, DeviceProperty::Service, offered, &size));
            EXPECT_EQ(size, 77u);
        }
        EXPECT_EQ(buffer, Untouched);
    });
}

// The USB key reads IDs into a buffer of InstanceIdBufferSize bytes and passes
// over a stick whose ID does not fit.
TEST_F(SetupApiDeviceList, AnIdTooLongForTheBufferIsPassedOver)
{
    const std::string head = "USB\\VID_0781&PID_5567\\";
    const std::string fits = head + std::string(InstanceIdBufferSize - 1 - head.size(), 'F');
    const std::string tooLong = head + std::string(InstanceIdBufferSize - head.size(), 'L');
    plugged.Plug(widenAscii(fits), L"USBSTOR");
    plugged.Plug(widenAscii(tooLong), L"USBSTOR");
    EXPECT_EQ(stickKeys(), std::vector<std::string>{keyOfSerial(fits.substr(head.size()))});

    DeviceList list = devices.GetClassDevs(UsbDeviceInterfaceClass, ListInterfaceClass | ListPresentDevices);
    DeviceRecord record{};
    record.size = sizeof(DeviceRecord);
    ASSERT_TRUE(devices.EnumDeviceInfo(list, 1, record));  // "...\LLL" after "...\FFF"
    std::vector<std::uint8_t> buffer(InstanceIdBufferSize, 0xEE);
    std::uint32_t size = 0;
    EXPECT_FALSE(devices.GetDeviceInstanceId(list, record, buffer, &size));
    EXPECT_EQ(size, tooLong.size() + 1);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(InstanceIdBufferSize, 0xEE));
    EXPECT_TRUE(devices.DestroyDeviceInfoList(list));
}

// No code page stands between Windows' text and the key: a unit outside ASCII
// would make a serial the Linux binding never gives, or, through "?", another
// stick's.
TEST_F(SetupApiDeviceList, AnIdOutsideAsciiIsReadAsMissing)
{
    plugged.Plug(L"USB\\VID_0781&PID_5567\\S\u00C9RIAL", L"USBSTOR");
    withOnlyDevice(devices, [&](DeviceList list, const DeviceRecord& record) {
        std::vector<std::uint8_t> buffer = Untouched;
        std::uint32_t size = 77;
        EXPECT_FALSE(devices.GetDeviceInstanceId(list, record, buffer, &size));
        EXPECT_EQ(size, 77u);
        EXPECT_EQ(buffer, Untouched);
    });
    EXPECT_EQ(stickKeys(), std::vector<std::string>{});
}

TEST_F(SetupApiDeviceList, RecordsCarryTheDevicesSetupClassAndRefuseOtherSizes)
{
    plugged.Plug(widenAscii(SanDiskStick.instanceId), L"USBSTOR");
    withOnlyDevice(devices, [&](DeviceList list, const DeviceRecord& record) {
        EXPECT_EQ(record.classGuid, UsbSetupClassGuid);
        DeviceRecord resized = record;
        resized.size = sizeof(DeviceRecord) - 1;
        EXPECT_FALSE(devices.EnumDeviceInfo(list, 0, resized));
        std::vector<std::uint8_t> buffer = Untouched;
        EXPECT_FALSE(devices.GetDeviceInstanceId(list, resized, buffer, nullptr));
        EXPECT_FALSE(devices.GetDeviceRegistryProperty(list, resized, DeviceProperty::Service, buffer, nullptr));
        EXPECT_EQ(buffer, Untouched);
    });
}

TEST_F(SetupApiDeviceList, FlagsBeyondTheTwoKnownAreRefused)
{
    constexpr std::uint32_t allClasses = 0x04;
    EXPECT_EQ(devices.GetClassDevs(UsbDeviceInterfaceClass, ListInterfaceClass | ListPresentDevices | allClasses),
              InvalidDeviceList);
}

} // namespace
} // namespace yc
