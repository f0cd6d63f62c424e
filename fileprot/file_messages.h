#pragma once

// What encrypting and decrypting a file tell the user, written once for the file
// page and the command line. UTF-8 here; the page shows them as Texts.
namespace yc::file_messages {

inline constexpr const char* EncryptEmptyPassword = "加密：密码不能为空";
inline constexpr const char* EncryptPasswordsDiffer = "加密：两次输入的密码不一致";
inline constexpr const char* EncryptWorking = "加密：正在加密，请稍等...";
inline constexpr const char* EncryptSourceMissing = "加密：指定文件不存在，未选择任何文件！";
inline constexpr const char* EncryptSourceUnreadable = "加密：读取源文件失败！";
inline constexpr const char* EncryptNotWritten = "加密：创建加密文件失败！";
inline constexpr const char* EncryptDone = "加密：创建加密文件成功！";

inline constexpr const char* DecryptWorking = "解密：正在解密，请稍等...";
inline constexpr const char* DecryptCannotOpen = "解密：打开指定加密文件失败，未选择任何文件！";
inline constexpr const char* DecryptNotProtected = "解密：指定文件不是加密文件！";
inline constexpr const char* DecryptWrongPassword = "解密：不正确的密码！";
inline constexpr const char* DecryptTampered = "解密：文件已经被非法篡改！";
inline constexpr const char* DecryptNotWritten = "解密：创建解密文件失败！";
inline constexpr const char* DecryptDone = "解密：创建解密文件成功！";

} // namespace yc::file_messages
