#include "usbkey/tests/known_stick_keys.h"

#include "app/system_crypto_services.h"
#include "platform/fake/fake_device_info.h"

#include <gtest/gtest.h>

namespace yc {
namespace {

using namespace known_stick_keys;

// The instance IDs the udev binding gives for these sticks (its tests pin them)
// lead, with this system's cipher, to the pinned keys, which the Windows
// binding's tests expect from the same sticks.
TEST(StickKeys, KnownSticksGiveTheirPinnedKeys)
{
    FakeDeviceInfo devices;
    devices.Plug({"USBSTOR", SanDiskStick.instanceId});
    devices.Plug({"USBSTOR", KingstonStick.instanceId});
    SystemCryptoServices crypto{ScryptParams{1, 1, 1}, 1000};
    EXPECT_EQ(StickKeysHex(devices, crypto), (std::vector<std::string>{SanDiskStick.keyHex, KingstonStick.keyHex}));
}

} // namespace
} // namespace yc
