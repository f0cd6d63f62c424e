#pragma once
#include "platform/text.h"
#include "platform/win32/file_handle.h"

#include <optional>
#include <string>
#include <string_view>

namespace yc {

// A Text path in UTF-16, every separator ("\" or "/") written as "\"; nothing
// when its bytes are no GB18030 and so name no file.
std::optional<std::wstring> WidePath(const Text& path);

// The path as the wide calls take it. One too long for their plain form goes
// in the \\?\ form, which takes 32,767 characters but resolves neither "/"
// nor "." nor "..": it is made full first, as the plain form would be.
std::wstring CallPath(std::wstring_view path);

// A name in the \\?\ form, as GetFinalPathNameByHandleW gives it, in the plain form.
std::wstring PlainPath(std::wstring path);

// The part up to and including the last separator, "C:" for a path relative
// to a drive's working folder; empty when the path names an entry of the
// working folder.
std::wstring FolderPrefix(std::wstring_view path);

// Opens what the path names to read its attributes and identity, whoever else
// holds it: a link itself when `followLinks` is false, else where it leads.
FileHandle OpenToLookAt(const std::wstring& path, bool followLinks);

} // namespace yc
