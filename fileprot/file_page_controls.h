#pragma once
#include "forms/form.h"
#include "platform/gui_runtime.h"

namespace yc::file_page {

// The controls of the file page that its handlers read, write or listen to.
inline const ControlRef PathBox{forms::MainWindowName, "文件名编辑框"};
inline const ControlRef BrowseButton{forms::MainWindowName, "浏览按钮"};
inline const ControlRef PasswordBox{forms::MainWindowName, "密码编辑框"};
inline const ControlRef ConfirmBox{forms::MainWindowName, "密码编辑框1"};
inline const ControlRef UsbKeyBox{forms::MainWindowName, "u盘密码框"};
inline const ControlRef StatusLine{forms::MainWindowName, "状态栏"};
inline const ControlRef EncryptedDirButton{forms::MainWindowName, "已加密文件超级按钮"};
inline const ControlRef DecryptedDirButton{forms::MainWindowName, "查看已解密文件超级按钮"};
inline const ControlRef EncryptButton{forms::MainWindowName, "加密"};
inline const ControlRef DecryptButton{forms::MainWindowName, "解密"};
inline const ControlRef OpenDialog{forms::MainWindowName, "通用对话框1"};
inline const ControlRef SaveDialog{forms::MainWindowName, "通用对话框2"};

// The page's status line shows one of the system's texts, given in UTF-8.
inline void ShowStatus(GuiRuntime& gui, const char* utf8) { gui.SetCaption(StatusLine, Text::fromUtf8(utf8)); }

} // namespace yc::file_page
