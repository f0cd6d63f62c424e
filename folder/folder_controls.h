/*
 * Pairs each control's name with its window's, so that handler registration and the code reading
 * or writing a control share one definition.
 */
#pragma once
#include "forms/form.h"
#include "platform/gui_runtime.h"

namespace yc::folder {

// The controls the folder page's handlers reach.
inline const ControlRef PathBox{forms::MainWindowName, "编辑框1"};
inline const ControlRef StateBox{forms::MainWindowName, "编辑框2"};
inline const ControlRef ChooseButton{forms::MainWindowName, "选择文件夹"};
inline const ControlRef CloakButton{forms::MainWindowName, "加密文件夹"};
inline const ControlRef RestoreButton{forms::MainWindowName, "恢复文件夹"};
inline const ControlRef StatusLine{forms::MainWindowName, "状态栏1"};
inline const ControlRef PasswordBox{forms::MainWindowName, "文件夹密码框"};
// Differs from ChooseButton's name by the final 1 alone; without it both references would name the
// same button.
inline const ControlRef SetPasswordButton{forms::MainWindowName, "选择文件夹1"};

// 编辑框1 is also the name in PathBox and NewPasswordBox; the window half alone tells the three
// apart.
inline const ControlRef PromptBox{forms::PasswordPromptWindowName, "编辑框1"};
inline const ControlRef PromptOkButton{forms::PasswordPromptWindowName, "超级按钮2"};
inline const ControlRef PromptHint{forms::PasswordPromptWindowName, "标签3"};

inline const ControlRef NewPasswordBox{forms::PasswordSetWindowName, "编辑框1"};
inline const ControlRef ConfirmPasswordBox{forms::PasswordSetWindowName, "编辑框2"};
inline const ControlRef SetMessage{forms::PasswordSetWindowName, "标签3"};
inline const ControlRef SetOkButton{forms::PasswordSetWindowName, "超级按钮2"};
inline const ControlRef SetCancelButton{forms::PasswordSetWindowName, "超级按钮1"};

} // namespace yc::folder
