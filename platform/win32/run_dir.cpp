/*
 * Finds the folder of the running executable and gives it in UTF-8; a failed step gives an empty
 * string.
 */
#include "platform/path.h"

#include <windows.h>

#include <string>

namespace yc {

std::string runDirOsPath()
{
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0)
            return {};
        // A path that does not fit is cut short and n equals the buffer's size, so only a smaller
        // n shows a whole path. Otherwise the buffer doubles, from 260 to 520 and so on, and the
        // call is made again.
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        exe.resize(exe.size() * 2);
    }
    const std::size_t slash = exe.rfind(L'\\');
    if (slash == std::wstring::npos)
        return {};
    // A drive's root keeps its separator: "C:" alone names a folder of its own.
    const std::wstring folder = exe.substr(0, slash > 0 && exe[slash - 1] == L':' ? slash + 1 : slash);
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, folder.data(), static_cast<int>(folder.size()),
                                         nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, folder.data(), static_cast<int>(folder.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

} // namespace yc
