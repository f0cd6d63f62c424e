#include "platform/system_data_services.h"

#include "platform/ini_profile.h"
#include "platform/memory_share.h"
#include "platform/temporary_file_name.h"
#include "platform/win32/atomic_file.h"
#include "platform/win32/path_within.h"
#include "platform/win32/piece_files.h"
#include "platform/win32/wide_path.h"
#include "platform/win32/whole_file.h"

#include <windows.h>

namespace yc {
namespace {

std::string_view asChars(const Bytes& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

DWORD attributesOf(const Text& path)
{
    const std::optional<std::wstring> wide = WidePath(path);
    return wide ? GetFileAttributesW(CallPath(*wide).c_str()) : INVALID_FILE_ATTRIBUTES;
}

// A settings file is missing only where nothing is at its path. Anything else
// there that gives no content (a folder, a device) cannot be read: taken for
// missing, it would give the defaults, and a save would go on as though it
// were not there.
WholeFileRead readSettingsFile(const std::wstring& path, Bytes& content)
{
    const WholeFileRead read = ReadWholeFileInto(path, content, LargestProfileFile);
    if (read != WholeFileRead::Missing)
        return read;
    if (GetFileAttributesW(CallPath(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return WholeFileRead::Unreadable;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? WholeFileRead::Missing
                                                                          : WholeFileRead::Unreadable;
}

} // namespace

SystemDataServices::SystemDataServices(std::optional<std::uint64_t> memoryLimit, std::uint64_t keyTable)
    : memoryLimit_(memoryLimit), keyTable_(keyTable)
{
}

std::optional<Text> SystemDataServices::ReadSetting(const Text& file, const Text& section, const Text& key,
                                                   const Text& fallback)
{
    const std::optional<std::wstring> path = WidePath(file);
    if (!path)
        return fallback;  // no file has that name
    Bytes content;
    switch (readSettingsFile(*path, content)) {
    case WholeFileRead::Read: break;
    case WholeFileRead::Missing: return fallback;
    case WholeFileRead::Unreadable: return std::nullopt;
    }
    std::optional<std::string> value = findProfileValue(asChars(content), section.bytes(), key.bytes());
    return value ? Text::fromBytesOf(std::move(*value)) : fallback;
}

bool SystemDataServices::WriteSetting(const Text& file, const Text& section, const Text& key, const Text& value)
{
    const std::optional<std::wstring> path = WidePath(file);
    Bytes content;
    if (!path || readSettingsFile(*path, content) == WholeFileRead::Unreadable)
        return false;
    // A file made in this user's folders is this user's alone already: the
    // folders' permissions pass to it.
    const std::string updated = withProfileValue(asChars(content), section.bytes(), key.bytes(), value.bytes());
    return WriteFileAtomically(*path, BytesOf(updated));
}

bool SystemDataServices::RenamePath(const Text& from, const Text& to)
{
    const std::optional<std::wstring> source = WidePath(from);
    const std::optional<std::wstring> target = WidePath(to);
    // Without MOVEFILE_REPLACE_EXISTING an existing target is refused.
    return source && target && MoveFileExW(CallPath(*source).c_str(), CallPath(*target).c_str(), 0);
}

bool SystemDataServices::PathWithin(const Text& path, const Text& folder)
{
    const std::optional<std::wstring> widePath = WidePath(path);
    const std::optional<std::wstring> wideFolder = WidePath(folder);
    return !widePath || !wideFolder || yc::PathWithin(*widePath, *wideFolder);
}

std::uint32_t SystemDataServices::GetAttributes(const Text& path)
{
    const DWORD attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return MissingPathAttributes;
    static_assert(FILE_ATTRIBUTE_READONLY == ReadOnlyAttribute);
    return attributes & FILE_ATTRIBUTE_READONLY;
}

bool SystemDataServices::FileExists(const Text& path)
{
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool SystemDataServices::FolderExists(const Text& path)
{
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool SystemDataServices::FolderWritable(const Text& path)
{
    // The folder's access lists decide, as they stand for this process: a file
    // is made there, and goes as it is closed.
    const std::optional<std::wstring> folder = WidePath(path);
    if (!folder || !FolderExists(path))
        return false;
    const std::string name = FreshTemporaryName();
    const std::wstring probe = *folder + (folder->ends_with(L'\\') ? L"" : L"\\") + std::wstring(name.begin(), name.end());
    const FileHandle made(CreateFileW(CallPath(probe).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return made.valid();
}

bool SystemDataServices::MakeFolders(const Text& path)
{
    const std::optional<std::wstring> wide = WidePath(path);
    if (!wide)
        return false;
    // Each missing folder from the top down; those there already stay as they are.
    for (std::size_t at = wide->find(L'\\'); at != std::wstring::npos; at = wide->find(L'\\', at + 1))
        if (at > 0 && (*wide)[at - 1] != L':' && (*wide)[at - 1] != L'\\')
            CreateDirectoryW(CallPath(wide->substr(0, at)).c_str(), nullptr);
    CreateDirectoryW(CallPath(*wide).c_str(), nullptr);
    return FolderExists(path);
}

std::optional<Bytes> SystemDataServices::ReadWholeFile(const Text& path, std::uint64_t atMost)
{
    const std::optional<std::wstring> wide = WidePath(path);
    Bytes content;
    if (!wide || ReadWholeFileInto(*wide, content, atMost) != WholeFileRead::Read)
        return std::nullopt;
    return content;
}

bool SystemDataServices::WriteWholeFile(const Text& path, const Bytes& data, const MayReplace& mayReplace)
{
    const std::optional<std::wstring> wide = WidePath(path);
    return wide && WriteFileAtomically(*wide, data, mayReplace);
}

std::unique_ptr<PieceSource> SystemDataServices::OpenPieceSource(const Text& path)
{
    const std::optional<std::wstring> wide = WidePath(path);
    return wide ? yc::OpenPieceSource(*wide) : nullptr;
}

std::unique_ptr<PieceSink> SystemDataServices::CreatePieceSink(const Text& path)
{
    const std::optional<std::wstring> wide = WidePath(path);
    return wide ? yc::CreatePieceSink(*wide) : nullptr;
}

std::optional<std::uint64_t> SystemDataServices::MemoryBudget()
{
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    const std::optional<std::uint64_t> available =
        GlobalMemoryStatusEx(&memory) ? std::optional<std::uint64_t>(memory.ullAvailPhys) : std::nullopt;
    return MemoryShare(available, keyTable_, memoryLimit_);
}

// Explorer shows a cloaked folder as what its name says, whatever any list holds.
bool SystemDataServices::SetHiddenInParent(const Text&, bool)
{
    return true;
}

} // namespace yc
