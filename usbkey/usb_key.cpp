#include "usbkey/usb_key.h"

namespace yc {
using namespace literals;

Text UsbKeyPrefix()
{
    return "Y"_t;
}

Text UsbKeySuffix()
{
    return "；r7"_t;
}

std::optional<Text> DeriveUsbKey(CryptoServices& crypto, const Text& instanceSerial)
{
    Bytes enciphered = crypto.EncryptData(toBytes(instanceSerial), instanceSerial);
    // A cipher that failed would leave the ends alone: one key for every stick.
    if (enciphered.empty())
        return std::nullopt;
    return UsbKeyPrefix() + toText(enciphered) + UsbKeySuffix();
}

} // namespace yc
