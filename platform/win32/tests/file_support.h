/*
 * Helpers for the Windows file tests that turn strings into bytes, rewrite paths, and change an
 * entry's age or read-only attribute. A failed ASSERT in them leaves the helper alone; the calling
 * test goes on.
 */
#pragma once
#include "platform/bytes.h"
#include "platform/text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace yc::testing_support {

inline Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The same path with every "/" written as "\", as Windows writes it.
inline Text withBackslashes(const Text& path)
{
    std::string bytes = path.bytes();
    // Sound on GB18030 bytes, as 2F is never a later byte of a longer character.
    std::replace(bytes.begin(), bytes.end(), '/', '\\');
    return Text::fromBytesOf(bytes);
}

// Last written an hour ago, as a file a crash left behind.
inline void MakeOld(const std::filesystem::path& path)
{
    // Backup semantics let a folder be opened too, and the reparse flag opens a link itself, not
    // its target.
    const HANDLE entry = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    ASSERT_NE(entry, INVALID_HANDLE_VALUE) << path;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // Joins the two halves, so that the subtraction can borrow across them.
    ULARGE_INTEGER time{};
    time.LowPart = now.dwLowDateTime;
    time.HighPart = now.dwHighDateTime;
    time.QuadPart -= 3600ULL * 10'000'000;  // in 100 ns
    const FILETIME anHourAgo{time.LowPart, time.HighPart};
    EXPECT_TRUE(SetFileTime(entry, nullptr, &anHourAgo, &anHourAgo));
    CloseHandle(entry);
}

inline void SetReadOnly(const std::filesystem::path& path, bool readOnly)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path;
    // Changes the one bit and keeps the other attributes.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                                                           : attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}));
}

} // namespace yc::testing_support
