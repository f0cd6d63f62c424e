#include "platform/system_data_services.h"
#include "platform/tests/scratch_folder.h"
#include "platform/win32/wide_path.h"
#include "file_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace yc {
namespace {

using namespace literals;
using testing_support::bytesOf;
using testing_support::ScratchFolder;
using testing_support::withBackslashes;

TEST(RenamePath, MovesAFolderWithItsContentOrAFile)
{
    ScratchFolder folder;
    folder.makeFolder("资料");
    folder.put("资料/a.txt", "content");
    folder.put("b.txt", "file");
    SystemDataServices data;
    ASSERT_TRUE(data.RenamePath(folder.text("资料"), withBackslashes(folder.text("资料.{20D04FE0-3AEA-1069-A2D8-08002B30309D}"))));
    ASSERT_TRUE(data.RenamePath(withBackslashes(folder.text("b.txt")), folder.text("c.txt")));
    EXPECT_EQ(folder.snapshot(), (std::map<std::string, std::string>{
                                     {"资料.{20D04FE0-3AEA-1069-A2D8-08002B30309D}", "/"},
                                     {"资料.{20D04FE0-3AEA-1069-A2D8-08002B30309D}/a.txt", "content"},
                                     {"c.txt", "file"}}));
}

struct RefusedRename {
    const char* name;
    std::function<void(const ScratchFolder&)> arrange;
    std::string from;
    std::string to;
};

TEST(RenamePath, NeverReplacesAndMovesNothingWhenRefused)
{
    const std::vector<RefusedRename> cases = {
        {"folder onto an existing folder",
         [](const ScratchFolder& f) {
             f.makeFolder("a");
             f.put("a/x", "1");
             f.makeFolder("b");
         },
         "a", "b"},
        {"file onto an existing folder",
         [](const ScratchFolder& f) {
             f.put("a", "1");
             f.makeFolder("b");
         },
         "a", "b"},
        {"file onto an existing file",
         [](const ScratchFolder& f) {
             f.put("a", "1");
             f.put("b", "2");
         },
         "a", "b"},
        {"file onto the same name in another case",
         [](const ScratchFolder& f) {
             f.put("a", "1");
             f.put("B", "2");
         },
         "a", "b"},
        {"missing source", [](const ScratchFolder& f) { f.put("b", "2"); }, "a", "c"},
        {"folder into itself", [](const ScratchFolder& f) { f.makeFolder("a"); }, "a", "a/b"},
    };
    for (const RefusedRename& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        c.arrange(folder);
        const auto before = folder.snapshot();
        SystemDataServices data;
        EXPECT_FALSE(data.RenamePath(folder.text(c.from), folder.text(c.to)));
        EXPECT_EQ(folder.snapshot(), before);
    }
}

struct AttributeCase {
    const char* name;
    std::function<void(const ScratchFolder&)> arrange;
    std::uint32_t attributes;
    bool fileExists;
    bool folderExists;
};

TEST(GetAttributesAndExistence, FollowTheReadOnlyAttributeAndTheKindOfPath)
{
    const std::vector<AttributeCase> cases = {
        {"missing path", [](const ScratchFolder&) {}, MissingPathAttributes, false, false},
        {"below a file", [](const ScratchFolder& f) { f.put("q", "x"); }, MissingPathAttributes, false, false},
        {"writable file", [](const ScratchFolder& f) { f.put("p", "x"); }, 0, true, false},
        {"read-only file",
         [](const ScratchFolder& f) {
             f.put("p", "x");
             testing_support::SetReadOnly(f.root() / "p", true);
         },
         ReadOnlyAttribute, true, false},
        {"hidden file",
         [](const ScratchFolder& f) {
             f.put("p", "x");
             SetFileAttributesW((f.root() / "p").c_str(), FILE_ATTRIBUTE_HIDDEN);
         },
         0, true, false},
        {"folder", [](const ScratchFolder& f) { f.makeFolder("p"); }, 0, false, true},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        c.arrange(folder);
        SystemDataServices data;
        const Text path = std::filesystem::exists(folder.root() / "q") ? folder.text("q/p") : folder.text("p");
        for (const Text& spelled : {path, withBackslashes(path)}) {
            EXPECT_EQ(data.GetAttributes(spelled), c.attributes);
            EXPECT_EQ(data.FileExists(spelled), c.fileExists);
            EXPECT_EQ(data.FolderExists(spelled), c.folderExists);
        }
        if (std::filesystem::is_regular_file(folder.root() / "p"))
            testing_support::SetReadOnly(folder.root() / "p", false);
    }
}

TEST(MakeFolders, MakesMissingParentsAndFailsWhereAFileStands)
{
    ScratchFolder folder;
    folder.put("file", "x");
    SystemDataServices data;
    EXPECT_TRUE(data.MakeFolders(withBackslashes(folder.text("文档/砚川加密/已加密文件"))));
    EXPECT_TRUE(std::filesystem::is_directory(folder.root() / ScratchFolder::path("文档/砚川加密/已加密文件")));
    EXPECT_TRUE(data.MakeFolders(folder.text("文档/")));
    EXPECT_FALSE(data.MakeFolders(folder.text("file/below")));
    EXPECT_FALSE(data.MakeFolders(folder.text("file")));
    EXPECT_EQ(folder.get("file"), "x");
}

TEST(FolderWritable, OnlyForAFolderAndLeavesNothingThere)
{
    ScratchFolder folder;
    folder.put("file", "x");
    folder.makeFolder("sub");
    const auto before = folder.snapshot();
    SystemDataServices data;
    EXPECT_TRUE(data.FolderWritable(folder.text("sub")));
    EXPECT_TRUE(data.FolderWritable(withBackslashes(folder.text("sub/"))));
    EXPECT_FALSE(data.FolderWritable(folder.text("file")));
    EXPECT_FALSE(data.FolderWritable(folder.text("missing")));
    EXPECT_EQ(folder.snapshot(), before);
}

// What renaming the folder would take along or break, "." and ".." taken by
// name and names compared as Windows compares them.
TEST(PathWithin, WhatARenameOfTheFolderWouldTakeAlongOrBreak)
{
    ScratchFolder folder;
    folder.makeFolder("program/sub");
    folder.put("program/ovlas.DAT", "x");
    folder.makeFolder("programs");
    struct Case {
        const char* path;
        const char* folder;
        bool within;
    };
    const Case cases[] = {
        {"program/ovlas.DAT", "program", true},
        {"program/ovlas.DAT", "program/", true},
        {"program\\ovlas.DAT", "PROGRAM", true},
        {"PROGRAM/OVLAS.dat", "program", true},
        {"program/sub/not-yet.DAT", "program", true},
        {"program", "program", true},
        {"program/ovlas.DAT", "programs/../program", true},
        {"programs/../program/ovlas.DAT", "program", true},
        {"program/ovlas.DAT", "program/sub/..", true},
        {"program/ovlas.DAT", "programs", false},
        {"program/ovlas.DAT", "program/sub", false},
        {"programs", "program", false},
        {"programs/x.DAT", "program", false},
        {"missing/x.DAT", "MISSING", true},
        {"missing/x.DAT", "missin", false},
    };
    SystemDataServices data;
    for (const Case& c : cases)
        EXPECT_EQ(data.PathWithin(folder.text(c.path), folder.text(c.folder)), c.within)
            << c.path << " in " << c.folder;
    EXPECT_TRUE(data.PathWithin(folder.text("program/ovlas.DAT"), ""_t));
    // A drive's root holds everything on it.
    const std::string drive = ScratchFolder::utf8(folder.root()).substr(0, 3);
    EXPECT_TRUE(data.PathWithin(folder.text("program/ovlas.DAT"), Text::fromUtf8(drive)));
}

// The second byte of a double-byte character may be the byte of "\": it
// separates nothing.
TEST(Paths, ATrailByteOfTheBackslashIsNoSeparator)
{
    ScratchFolder folder;
    const Text name = Text::fromBytesOf("\xD5\x5C.txt");
    const Text path = Text::fromUtf8(ScratchFolder::utf8(folder.root()) + "\\") + name;
    SystemDataServices data;
    ASSERT_TRUE(data.WriteWholeFile(path, bytesOf("content"), {}));
    EXPECT_TRUE(data.FileExists(path));
    EXPECT_EQ(folder.snapshot(), (std::map<std::string, std::string>{{name.toUtf8(), "content"}}));
}

// Wine takes plain paths of any length; Windows takes them only in the \\?\ form.
TEST(Paths, ALongPathGoesToTheCallsFullInTheLongForm)
{
    const std::wstring name(100, L'n');
    const std::wstring longPath = L"C:\\" + name + L"\\.\\" + name + L"\\..\\" + name + L"\\" + name;
    EXPECT_EQ(CallPath(longPath), L"\\\\?\\C:\\" + name + L"\\" + name + L"\\" + name);
    EXPECT_EQ(CallPath(L"\\\\server\\share\\" + name + L"\\" + name + L"\\" + name),
              L"\\\\?\\UNC\\server\\share\\" + name + L"\\" + name + L"\\" + name);
    EXPECT_EQ(CallPath(L"C:\\" + name), L"C:\\" + name);
    EXPECT_EQ(PlainPath(L"\\\\?\\UNC\\server\\share\\x"), L"\\\\server\\share\\x");
    EXPECT_EQ(PlainPath(L"\\\\?\\C:\\x"), L"C:\\x");
}

// Every file and folder below `path` and the folder itself, by the \\?\ form
// that long paths need.
void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path + L"\\" + name);
            else
                EXPECT_TRUE(DeleteFileW((path + L"\\" + name).c_str()));
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    EXPECT_TRUE(RemoveDirectoryW(path.c_str()));
}

// Beyond MAX_PATH the plain form fails; every service still reaches the file.
TEST(Paths, APathLongerThanMaxPathIsReachedByEveryService)
{
    ScratchFolder folder;
    std::string deep = "深";
    for (int level = 0; level < 6; ++level)
        deep += "/" + std::string(50, static_cast<char>('a' + level));
    const Text folderPath = folder.text(deep);
    const Text file = folder.text(deep + "/文件.bin");
    ASSERT_GT(file.toUtf8().size(), std::size_t{MAX_PATH});
    SystemDataServices data;
    ASSERT_TRUE(data.MakeFolders(folderPath));
    EXPECT_TRUE(data.FolderExists(folderPath));
    EXPECT_TRUE(data.FolderWritable(folderPath));
    ASSERT_TRUE(data.WriteWholeFile(file, bytesOf("content"), {}));
    EXPECT_TRUE(data.FileExists(withBackslashes(file)));
    EXPECT_EQ(data.GetAttributes(file), 0u);
    EXPECT_EQ(data.ReadWholeFile(file, 100), bytesOf("content"));
    ASSERT_TRUE(data.WriteSetting(folder.text(deep + "/ovlas.DAT"), "密码"_t, "状态"_t, "值"_t));
    EXPECT_EQ(data.ReadSetting(folder.text(deep + "/ovlas.DAT"), "密码"_t, "状态"_t, ""_t), "值"_t);
    std::unique_ptr<PieceSink> sink = data.CreatePieceSink(folder.text(deep + "/pieces.bin"));
    ASSERT_TRUE(sink);
    ASSERT_TRUE(sink->Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("pieces"), 6)));
    ASSERT_TRUE(sink->Commit({}));
    std::unique_ptr<PieceSource> source = data.OpenPieceSource(folder.text(deep + "/pieces.bin"));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->Size(), 6u);
    EXPECT_FALSE(source->ChangedSinceOpen());
    source.reset();
    EXPECT_TRUE(data.PathWithin(file, folderPath));
    EXPECT_FALSE(data.PathWithin(file, folder.text(deep + "/other")));
    ASSERT_TRUE(data.RenamePath(file, folder.text(deep + "/moved.bin")));
    EXPECT_EQ(data.GetAttributes(file), MissingPathAttributes);
    EXPECT_EQ(data.ReadWholeFile(folder.text(deep + "/moved.bin"), 100), bytesOf("content"));
    RemoveTree(L"\\\\?\\" + (folder.root() / ScratchFolder::path("深")).wstring());
}

TEST(SetHiddenInParent, SucceedsAndChangesNothing)
{
    ScratchFolder folder;
    folder.makeFolder("资料.{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
    const auto before = folder.snapshot();
    SystemDataServices data;
    EXPECT_TRUE(data.SetHiddenInParent(folder.text("资料.{20D04FE0-3AEA-1069-A2D8-08002B30309D}"), true));
    EXPECT_TRUE(data.SetHiddenInParent(folder.text("资料.{20D04FE0-3AEA-1069-A2D8-08002B30309D}"), false));
    EXPECT_EQ(folder.snapshot(), before);
}

} // namespace
} // namespace yc
