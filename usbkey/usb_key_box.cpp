/*
 * Reacts to clicks on the check box: ticking locks both password boxes and writes the key of each
 * stick found into them, and unticking unlocks and empties them.
 */
#include "usbkey/usb_key_box.h"

#include "usbkey/stick_keys.h"
#include "usbkey/usb_key_messages.h"

namespace yc {
using namespace literals;
using namespace usbkey;

UsbKeyBox::UsbKeyBox(GuiRuntime& gui, DeviceInfoApi& devices, CryptoServices& crypto)
    : gui_(gui), devices_(devices), crypto_(crypto)
{
}

void UsbKeyBox::Install(HandlerTable& handlers)
{
    handlers.On(KeyCheckBox, Event::Clicked, [this] { Clicked(); });
}

void UsbKeyBox::Clicked()
{
    // The state is read after the toggle, so checked means the user has just ticked it.
    if (gui_.Checked(KeyCheckBox))
        Tick();
    else
        Clear();
}

void UsbKeyBox::Tick()
{
    gui_.SetDisabled(PasswordBox, true);
    gui_.SetDisabled(ConfirmBox, true);
    if (gui_.Content(PasswordBox).empty())
        gui_.SetCaption(StatusLine, Text::fromUtf8(usb_key_messages::NoStick));

    // Every storage device overwrites both boxes, so the one listed last wins.
    const bool listed = ForEachStickKey(devices_, crypto_, [this](const Text& key) {
        gui_.SetContent(PasswordBox, key);
        // The confirm box gets the same key, so that the two entries match.
        gui_.SetContent(ConfirmBox, key);
    });
    if (!listed)
        gui_.ShowMessage(Text::fromUtf8(usb_key_messages::DevicesUnreadable), MessageStyle::Error);
}

void UsbKeyBox::Clear()
{
    gui_.SetDisabled(PasswordBox, false);
    gui_.SetDisabled(ConfirmBox, false);
    // Without this the stick's key would stay behind in boxes the user can edit again.
    gui_.SetContent(PasswordBox, Text{});
    gui_.SetContent(ConfirmBox, Text{});
    gui_.SetCaption(StatusLine, "取消了U盘作为密码钥匙"_t);
}

} // namespace yc
