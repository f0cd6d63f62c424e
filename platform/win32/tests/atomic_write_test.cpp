/*
 * Runs the data services' writes in scratch folders and compares snapshots of the whole folder, so
 * that a changed target and a leftover temporary file both show. Writer values put the ways of
 * writing behind one signature, and the looping tests pick those that fit. The other tests drop a
 * sink uncommitted, end a child process midway, and lay out names like those of temporary files to
 * see which a later write removes.
 */
#include "platform/system_data_services.h"
#include "platform/temporary_file_name.h"
#include "platform/tests/scratch_folder.h"
#include "file_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace yc {
namespace {

using namespace literals;
using testing_support::bytesOf;
using testing_support::ScratchFolder;

// Each way the data services write a file; all of them write atomically.
struct Writer {
    const char* name;
    // Gives true only if the whole write went through, the commit included.
    std::function<bool(DataServices&, const Text& target, const std::string& content, const MayReplace&)> write;
};

const Writer WholeFile{"whole file", [](DataServices& data, const Text& target, const std::string& content,
                                        const MayReplace& mayReplace) {
                           return data.WriteWholeFile(target, bytesOf(content), mayReplace);
                       }};
const Writer InPieces{"piece sink", [](DataServices& data, const Text& target, const std::string& content,
                                       const MayReplace& mayReplace) {
                          // The sink lives until the lambda returns, so after a failed write it is
                          // dropped uncommitted.
                          std::unique_ptr<PieceSink> sink = data.CreatePieceSink(target);
                          const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(content.data()),
                                                                    content.size());
                          // Two halves make the sink join separate writes: 300000 bytes go as
                          // 150000 and 150000. The && chain stops at the first failure, so nothing
                          // is committed after a failed write.
                          return sink && sink->Write(bytes.first(bytes.size() / 2)) &&
                                 sink->Write(bytes.subspan(bytes.size() / 2)) && sink->Commit(mayReplace);
                      }};
// A settings write takes no check of its own.
const Writer Setting{"setting", [](DataServices& data, const Text& target, const std::string& content,
                                   const MayReplace&) {
                         // The content becomes the value of one key, so the file holds more than
                         // the content. Tests that compare exact bytes therefore leave this writer
                         // out.
                         return data.WriteSetting(target, "密码"_t, "状态"_t, Text::fromBytesOf(content));
                     }};

TEST(AtomicWrite, CreatesOrReplacesWithExactlyTheBytes)
{
    const std::string first(100000, '\x5c');
    // Shorter than the first and starting with a zero byte, so a leftover tail or a cut at the
    // zero would show. The length 6 is needed: without it the string would end at that zero and be
    // empty.
    const std::string second("\0short", 6);
    for (const Writer& writer : {WholeFile, InPieces}) {
        SCOPED_TRACE(writer.name);
        ScratchFolder folder;
        SystemDataServices data;
        ASSERT_TRUE(writer.write(data, folder.text("文件.bin"), first, {}));
        EXPECT_EQ(folder.get("文件.bin"), first);
        ASSERT_TRUE(writer.write(data, folder.text("文件.bin"), second, {}));
        EXPECT_EQ(folder.get("文件.bin"), second);
        EXPECT_EQ(folder.snapshot().size(), 1u) << "a temporary file was left";
    }
}

// Asked once the file is complete and flushed beside the target, which is still
// as it was; a refusal leaves it so, and nothing behind.
TEST(AtomicWrite, TheLastMomentCheckSeesTheCompleteFileAndMayRefuse)
{
    const std::string content(300000, 'n');
    for (const Writer& writer : {WholeFile, InPieces})
        for (const bool allowed : {false, true}) {
            SCOPED_TRACE(std::string(writer.name) + (allowed ? " allowed" : " refused"));
            ScratchFolder folder;
            folder.put("out", "old");
            // Taken after "old" is put there, so a refused write has to bring back exactly this
            // state.
            const auto before = folder.snapshot();
            int asked = 0;
            // Runs inside the write call below and looks at the folder from there.
            const MayReplace check = [&] {
                ++asked;
                const auto now = folder.snapshot();
                // The target and one temporary file. EXPECT is used because ASSERT returns without
                // a value, which a lambda giving a bool cannot do.
                EXPECT_EQ(now.size(), 2u);
                EXPECT_EQ(now.at("out"), "old");
                for (const auto& [name, bytes] : now)
                    if (name != "out") {
                        EXPECT_TRUE(IsTemporaryName(name)) << name;
                        // Compared inside EXPECT_TRUE, so that a failure does not print 300000
                        // characters.
                        EXPECT_TRUE(bytes == content);
                    }
                return allowed;
            };
            SystemDataServices data;
            // The write's result has to follow the check's answer: a refusal counts as a failed
            // write.
            EXPECT_EQ(writer.write(data, folder.text("out"), content, check), allowed);
            // Once for the whole write, not once for each piece.
            EXPECT_EQ(asked, 1);
            if (allowed)
                EXPECT_TRUE(folder.get("out") == content);
            else
                EXPECT_EQ(folder.snapshot(), before);
            EXPECT_EQ(folder.snapshot().size(), 1u);
        }
}

struct FailureCase {
    const char* name;
    // Sets the folder up before the first snapshot, so its own changes do not count as the
    // write's.
    std::function<void(const ScratchFolder&)> arrange;
    // Relative to the scratch folder.
    std::string target;
};

TEST(AtomicWrite, FailureLeavesEverythingAsItWas)
{
    const std::vector<FailureCase> cases = {
        {"a missing folder", [](const ScratchFolder&) {}, "nowhere/out.bin"},
        {"a file where the folder should be", [](const ScratchFolder& f) { f.put("plain", "x"); }, "plain/out.bin"},
        {"the target is a folder",
         [](const ScratchFolder& f) {
             // The file inside would show in the snapshot if the folder were emptied or replaced.
             f.makeFolder("out.bin");
             f.put("out.bin/inside", "kept");
         },
         "out.bin"},
        {"a read-only target",
         [](const ScratchFolder& f) {
             f.put("out.bin", "[密码]\n状态=旧\n");
             testing_support::SetReadOnly(f.root() / "out.bin", true);
         },
         "out.bin"},
    };
    // Setting joins in here, since a failed write is judged by the unchanged folder and not by the
    // bytes written: three writers by four cases.
    for (const Writer& writer : {WholeFile, InPieces, Setting})
        for (const FailureCase& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ", " + c.name);
            ScratchFolder folder;
            c.arrange(folder);
            const auto before = folder.snapshot();
            SystemDataServices data;
            EXPECT_FALSE(writer.write(data, folder.text(c.target), std::string(4096, 'n'), {}));
            EXPECT_EQ(folder.snapshot(), before);
            // Of the four cases, the read-only one alone leaves a regular file at out.bin. Its
            // attribute is taken off again because Windows refuses a plain delete of a read-only
            // file.
            if (std::filesystem::is_regular_file(folder.root() / "out.bin"))
                testing_support::SetReadOnly(folder.root() / "out.bin", false);
        }
}

TEST(AtomicWrite, APieceSinkDroppedUncommittedLeavesTheTargetAsItWas)
{
    ScratchFolder folder;
    folder.put("out", "old");
    const auto before = folder.snapshot();
    SystemDataServices data;
    {
        // The inner block ends the sink's life before the second snapshot, so its destructor has
        // to do the cleaning up.
        std::unique_ptr<PieceSink> sink = data.CreatePieceSink(folder.text("out"));
        ASSERT_TRUE(sink);
        ASSERT_TRUE(sink->Write(bytesOf("partial")));
    }
    EXPECT_EQ(folder.snapshot(), before);
}

// The writer beside this test's own executable.
std::wstring InterruptedWriter()
{
    std::wstring self(MAX_PATH, L'\0');
    // The returned length leaves out the terminator, so the string ends with the path's last
    // character.
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    return self.substr(0, self.rfind(L'\\') + 1) + L"win32_interrupted_writer.exe";
}

// Ended before it commits, a writer leaves neither the target changed nor its
// temporary file, with the plaintext it held, behind.
TEST(AtomicWrite, AWriterEndedMidwayLeavesNothingBehind)
{
    ScratchFolder folder;
    folder.put("out.txt", "old");
    const auto before = folder.snapshot();
    // TRUE makes both ends of the pipe inheritable, which the child needs to get the writing end
    // as its output.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE reading = nullptr, writing = nullptr;
    ASSERT_TRUE(CreatePipe(&reading, &writing, &inherited, 0));
    // The child has no use for the reading end, so that one is taken out of the inheritance again.
    SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writing;
    PROCESS_INFORMATION child{};
    // Quotes keep a path with spaces as one argument. The string is not const because
    // CreateProcessW may write into the command line it is given.
    std::wstring command = L"\"" + InterruptedWriter() + L"\" \"" + (folder.root() / "out.txt").wstring() + L"\"";
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child))
        << GetLastError();
    // With this copy still open, the read below would wait for ever if the child ended without
    // writing a byte.
    CloseHandle(writing);
    char state = 0;
    DWORD count = 0;
    // Waits for the child's one byte, taken as the sign that its write is under way; looking into
    // the folder sooner would race with it.
    EXPECT_TRUE(ReadFile(reading, &state, 1, &count, nullptr));
    EXPECT_EQ(state, 'w');
    EXPECT_EQ(folder.snapshot().size(), 2u) << "no temporary file while writing";
    // A process ended this way runs no destructors, so the temporary file has to go without the
    // sink's help.
    TerminateProcess(child.hProcess, 9);
    // TerminateProcess may return before the process is gone and its handles are closed; a
    // snapshot taken without this wait could still see the temporary file.
    WaitForSingleObject(child.hProcess, INFINITE);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    CloseHandle(reading);
    EXPECT_EQ(folder.snapshot(), before);
}

// Nothing but a stale temporary file of ours is ever removed: not one written
// a moment ago, nor one a live writer holds, nor a second name of a file, nor
// a folder, nor a name of another kind.
TEST(AtomicWrite, TheNextWriteRemovesAStaleTemporaryFileAndNothingElse)
{
    ScratchFolder folder;
    const auto at = [&folder](const std::string& name) { return folder.root() / name; };
    // The first four names just miss the form: something after .tmp, no leading dot, capital
    // digits, and 15 digits in place of 16. The names ending in b, d, e, f and 10 have the right
    // form and differ in state.
    for (const char* name : {".yc-0123456789abcdef.tmp.bak", "yc-0123456789abcdef.tmp", ".yc-0123456789ABCDEF.tmp",
                             ".yc-0123456789abcde.tmp", "notes.txt", ".yc-000000000000000b.tmp",
                             ".yc-000000000000000d.tmp", ".yc-000000000000000e.tmp", ".yc-000000000000000f.tmp",
                             ".yc-0000000000000010.tmp"})
        folder.put(name, "kept");
    // The new name comes first and the existing file second, so the file ending in b now has two
    // names.
    ASSERT_TRUE(CreateHardLinkW(at("second-name").c_str(), at(".yc-000000000000000b.tmp").c_str(), nullptr));
    folder.makeFolder(".yc-000000000000000c.tmp");
    // Everything but the name ending in f becomes an hour old, so that its age alone protects that
    // one, while the other names must be kept for other reasons.
    for (const auto& entry : std::filesystem::directory_iterator(folder.root()))
        if (entry.path().filename() != ".yc-000000000000000f.tmp")
            testing_support::MakeOld(entry.path());
    // Held as a writer holds its file: others may read it, none may delete it.
    const HANDLE holder = CreateFileW(at(".yc-000000000000000d.tmp").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // Read by someone who lets it be deleted: still not for us to take.
    const HANDLE reader = CreateFileW(at(".yc-0000000000000010.tmp").c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                      nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    auto expected = folder.snapshot();
    // The one entry that is old, rightly named, a plain file with a single name, and held by
    // nobody.
    expected.erase(".yc-000000000000000e.tmp");

    SystemDataServices data;
    ASSERT_TRUE(data.WriteWholeFile(folder.text("target"), bytesOf("t"), {}));
    // From here the file ending in 10 is old and no longer held, so the checks after the second
    // write say nothing about it.
    CloseHandle(reader);
    expected["target"] = "t";
    EXPECT_EQ(folder.snapshot(), expected);

    // Once stale too, the fresh one goes with the next write.
    testing_support::MakeOld(at(".yc-000000000000000f.tmp"));
    // Goes through the settings path, so the removal is seen there as well as in a whole-file
    // write.
    ASSERT_TRUE(data.WriteSetting(folder.text("settings.ini"), "a"_t, "k"_t, "v"_t));
    EXPECT_FALSE(std::filesystem::exists(at(".yc-000000000000000f.tmp")));
    // Its holder is still open, so a second write must pass it by too.
    EXPECT_TRUE(std::filesystem::exists(at(".yc-000000000000000d.tmp")));
    CloseHandle(holder);
}

} // namespace
} // namespace yc
