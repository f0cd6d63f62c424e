#include "platform/win32/atomic_file.h"

#include "platform/temporary_file_name.h"
#include "platform/win32/file_state.h"
#include "platform/win32/wide_path.h"

#include <algorithm>
#include <chrono>

namespace yc {
namespace {

// An ASCII name as the string the portable name checks take; empty for any other.
std::string asciiName(std::wstring_view name)
{
    std::string ascii;
    for (wchar_t c : name) {
        if (c >= 0x80)
            return {};
        ascii += static_cast<char>(c);
    }
    return ascii;
}

std::chrono::seconds ageOf(std::int64_t lastWrite)
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const std::int64_t ticks = static_cast<std::int64_t>((std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
    return std::chrono::seconds((ticks - lastWrite) / 10'000'000);  // in 100 ns
}

// Removes what a crashed write left in the folder: only names of our kind,
// files with no other link, unwritten for a while, that nobody holds open (a
// live write holds its file without letting anyone delete it).
void removeStaleTemporaries(const std::wstring& folder)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(CallPath(folder + L".yc-*.tmp").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!IsTemporaryName(asciiName(found.cFileName)))
            continue;
        const std::wstring path = folder + found.cFileName;
        // No sharing: refused while anyone else holds the file.
        const FileHandle file(CreateFileW(CallPath(path).c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        const std::optional<FileState> state = file.valid() ? StateOf(file.get()) : std::nullopt;
        if (!state || (state->attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
            state->links != 1 || ageOf(state->lastWrite) < StaleTemporaryAfter)
            continue;
        FILE_DISPOSITION_INFO removal{TRUE};
        SetFileInformationByHandle(file.get(), FileDispositionInfo, &removal, sizeof removal);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

bool setInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, auto information)
{
    return SetFileInformationByHandle(file, kind, &information, sizeof information) != 0;
}

} // namespace

AtomicFile::AtomicFile(std::wstring target) : target_(std::move(target))
{
    if (target_.empty() || target_.back() == L'\\')
        return;
    // Windows moves no file over a read-only one: refused before the writing, no
    // long write goes to waste, and Wine, which would move over it, refuses too.
    const DWORD existing = GetFileAttributesW(CallPath(target_).c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return;
    folder_ = FolderPrefix(target_);
    removeStaleTemporaries(folder_);
    for (int attempt = 0; attempt < 100 && !file_.valid(); ++attempt) {
        const std::string name = FreshTemporaryName();
        temp_ = folder_ + std::wstring(name.begin(), name.end());
        file_ = FileHandle(CreateFileW(CallPath(temp_).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_.valid()) {
            const DWORD error = GetLastError();
            temp_.clear();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                return;
        }
    }
    markedForDeletion_ = IsOpen() && MarkForDeletion(true);
}

AtomicFile::~AtomicFile()
{
    Discard();
}

bool AtomicFile::MarkForDeletion(bool marked)
{
    return setInformation(file_.get(), FileDispositionInfo, FILE_DISPOSITION_INFO{marked});
}

bool AtomicFile::Write(std::span<const std::uint8_t> data)
{
    const std::lock_guard<std::mutex> oneWriter(writing_);
    return WriteLocked(size_, data);
}

bool AtomicFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data)
{
    // One writer at a time: Windows takes one call at a time on a handle
    // opened for plain, not overlapped, calls.
    const std::lock_guard<std::mutex> oneWriter(writing_);
    return WriteLocked(offset, data);
}

bool AtomicFile::WriteLocked(std::uint64_t offset, std::span<const std::uint8_t> data)
{
    writingStarted_ = true;
    if (!IsOpen() || failed_)
        return false;
    size_ = std::max(size_, offset + data.size());
    while (!data.empty()) {
        // One call takes at most a DWORD's count.
        constexpr std::size_t MostPerCall = 64 * 1024 * 1024;
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD written = 0;
        if (!WriteFile(file_.get(), data.data(), static_cast<DWORD>(std::min(data.size(), MostPerCall)), &written, &at) ||
            written == 0) {
            failed_ = true;
            return false;
        }
        data = data.subspan(written);
        offset += written;
    }
    return true;
}

void AtomicFile::SetAsideRoom(std::uint64_t size)
{
    const std::lock_guard<std::mutex> beforeAnyWrite(writing_);
    if (writingStarted_ || !IsOpen() || size == 0)
        return;
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    if (setInformation(file_.get(), FileAllocationInfo, allocation)) {
        roomSetAside_ = true;
        return;
    }
    // Out of room: the file cannot be written whole, and the work stops at its
    // next write instead of filling the disk.
    if (GetLastError() == ERROR_DISK_FULL) {
        failed_ = true;
        return;
    }
    // Where the allocation is not offered (Wine), the end is set instead; the
    // commit puts it back where the writing ended.
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (setInformation(file_.get(), FileEndOfFileInfo, end))
        roomSetAside_ = true;
    else if (GetLastError() == ERROR_DISK_FULL)
        failed_ = true;
}

void AtomicFile::SetAsideRoomBeside(WorkerPool& pool, std::uint64_t size)
{
    if (!IsOpen() || settingAside_)
        return;
    settingAside_ = pool.Start([this, size] { SetAsideRoom(size); });
}

bool AtomicFile::CanHold(std::uint64_t size) const
{
    ULARGE_INTEGER available{};
    const std::wstring folder = CallPath(folder_.empty() ? L".\\" : folder_);
    if (size == 0 || !GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr))
        return true;
    return size <= available.QuadPart;
}

bool AtomicFile::Commit(const MayReplace& mayReplace)
{
    settingAside_.reset();
    if (!IsOpen() || failed_) {
        Discard();
        return false;
    }
    // Room set aside past the end goes back before the file is flushed.
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size_);
    const bool sized = !roomSetAside_ || setInformation(file_.get(), FileEndOfFileInfo, end);
    bool ok = sized && FlushFileBuffers(file_.get()) && (!markedForDeletion_ || MarkForDeletion(false));
    markedForDeletion_ = markedForDeletion_ && !ok;
    // Closing can report a late write error.
    ok = file_.Close() && ok;
    // The target's attribute is asked again: Wine moves over a read-only file.
    const DWORD existing = GetFileAttributesW(CallPath(target_).c_str());
    ok = ok && (existing == INVALID_FILE_ATTRIBUTES || !(existing & FILE_ATTRIBUTE_READONLY));
    if (ok && (!mayReplace || mayReplace()) &&
        MoveFileExW(CallPath(temp_).c_str(), CallPath(target_).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        temp_.clear();
        return true;
    }
    Discard();
    return false;
}

void AtomicFile::Discard()
{
    // A file dropped needs no room: a setting aside not yet begun stays undone.
    {
        const std::lock_guard<std::mutex> noMoreWrites(writing_);
        writingStarted_ = true;
    }
    settingAside_.reset();
    // Marked for deletion, the file goes as it closes.
    const bool gone = file_.Close() && markedForDeletion_;
    if (!temp_.empty() && !gone)
        DeleteFileW(CallPath(temp_).c_str());
    temp_.clear();
}

bool WriteFileAtomically(const std::wstring& target, std::span<const std::uint8_t> data, const MayReplace& mayReplace)
{
    AtomicFile file(target);
    return file.Write(data) && file.Commit(mayReplace);
}

} // namespace yc
