#pragma once
#include "forms/form.h"
#include "platform/crypto_services.h"
#include "platform/device_info.h"
#include "platform/gui_runtime.h"

namespace yc {

namespace usbkey {
// The file page controls the check box reaches.
inline const ControlRef KeyCheckBox{forms::MainWindowName, "u盘密码框"};
inline const ControlRef PasswordBox{forms::MainWindowName, "密码编辑框"};
inline const ControlRef ConfirmBox{forms::MainWindowName, "密码编辑框1"};
inline const ControlRef StatusLine{forms::MainWindowName, "状态栏"};
} // namespace usbkey

// The file page's check box that puts the key of the plugged-in USB stick into
// both password boxes. Its handler refers to it, so it stays where it was made for
// as long as the runtime may call it.
class UsbKeyBox {
public:
    UsbKeyBox(GuiRuntime& gui, DeviceInfoApi& devices, CryptoServices& crypto);
    UsbKeyBox(const UsbKeyBox&) = delete;
    UsbKeyBox& operator=(const UsbKeyBox&) = delete;

    void Install(HandlerTable& handlers);

private:
    void Clicked();
    void Tick();
    void Clear();

    GuiRuntime& gui_;
    DeviceInfoApi& devices_;
    CryptoServices& crypto_;
};

} // namespace yc
