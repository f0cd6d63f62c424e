#pragma once

// What taking the stick as key tells the user, written once for the file page and
// the command line. UTF-8 here; the page shows them as Texts.
namespace yc::usb_key_messages {

inline constexpr const char* NoStick = "未读取到任何信息，检查U盘是否插好";
inline constexpr const char* DevicesUnreadable = "打开设备失败!";

} // namespace yc::usb_key_messages
