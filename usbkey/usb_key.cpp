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

Text DeriveUsbKey(CryptoServices& crypto, const Text& instanceSerial)
{
    Bytes enciphered = crypto.EncryptData(toBytes(instanceSerial), instanceSerial);
    return UsbKeyPrefix() + toText(enciphered) + UsbKeySuffix();
}

} // namespace yc
