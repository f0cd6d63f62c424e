#pragma once
// The keys of two sticks, pinned: a file encrypted with a stick must open with it
// on every system and in every later version, so each system's device list and
// cipher are checked against these same keys.
#include "platform/contract/vector_bytes.h"
#include "usbkey/stick_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yc::known_stick_keys {

struct KnownStickKey {
    const char* instanceId;  // as Windows names the stick, and the Linux binding after it
    const char* keyHex;      // the key's bytes
};

inline constexpr KnownStickKey SanDiskStick{
    "USB\\VID_0781&PID_5567\\4C530001230815117280",
    "59d2b0fcd1278d4157ccc4a67c25773eb8c6b575814f12a0821b741fa6eb3f54e1cfbaf52da3bb7237"};
// The cipher's output holds a zero byte, where the key's middle piece ends.
inline constexpr KnownStickKey KingstonStick{
    "USB\\VID_0951&PID_1666\\E0D55EA574A9",
    "59f003dd15e1bf2c2dbcf9311ace9299c23341e73980aa7954517fa3bb7237"};

// The keys of the sticks `devices` lists, in hex, in the order the USB key meets them.
inline std::vector<std::string> StickKeysHex(DeviceInfoApi& devices, CryptoServices& crypto)
{
    std::vector<std::string> keys;
    bool listed = ForEachStickKey(devices, crypto, [&](const Text& key) {
        keys.push_back(contract::primitive_vectors::ToHex(BytesOf(key.bytes())));
    });
    EXPECT_TRUE(listed);
    return keys;
}

} // namespace yc::known_stick_keys
