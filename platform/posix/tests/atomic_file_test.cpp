#include "platform/posix/atomic_file.h"
#include "platform/ending_signals.h"
#include "platform/posix/temporary_names.h"
#include "fuse_volume.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace yc {
namespace {

using testing_support::ScratchFolder;

const std::vector<TemporaryFile> EveryKind = {TemporaryFile::UnnamedWhereSupported, TemporaryFile::Named};

std::span<const std::uint8_t> bytesOf(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

unsigned modeOf(const std::filesystem::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

void makeOld(const std::filesystem::path& path)
{
    const timespec anHourAgo{std::time(nullptr) - 3600, 0};
    const timespec times[2] = {anHourAgo, anHourAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A child writing plaintext is ended by `signal` before it commits, as a crash
// or the user would end it; `inChild` prepares the child first, and
// `beforeTheSignal` runs once the child has written. Gives the signal that
// ended the child, 0 when something else did.
int KillWriterMidway(const std::string& target, TemporaryFile kind, const std::string& plaintext,
                     int signal = SIGKILL, void (*inChild)() = nullptr,
                     const std::function<void()>& beforeTheSignal = {})
{
    int ready[2];
    if (::pipe(ready) != 0)
        return 0;
    const pid_t child = ::fork();
    if (child < 0) {  // never kill(-1, …): that signals every process
        ADD_FAILURE() << "fork failed";
        return 0;
    }
    if (child == 0) {
        if (inChild)
            inChild();
        AtomicFile file(target, kind);
        const bool written = file.Write(bytesOf(plaintext));
        (void)!::write(ready[1], written ? "w" : "f", 1);
        ::pause();
        ::_exit(0);
    }
    char state = 0;
    EXPECT_EQ(::read(ready[0], &state, 1), 1);
    if (beforeTheSignal)
        beforeTheSignal();
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(state, 'w');
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST(AtomicFile, ACrashLeavesNoUnnamedTemporaryBehind)
{
    ScratchFolder folder;
    folder.put("out.txt", "old");
    const auto before = folder.snapshot();
    KillWriterMidway((folder.root() / "out.txt").string(), TemporaryFile::UnnamedWhereSupported,
                     std::string(1 << 20, 'p'));
    EXPECT_EQ(folder.snapshot(), before);
}

// Where a name cannot be avoided, the plaintext it holds is for its owner
// only, and the next write into the folder takes it away once it is stale.
TEST(AtomicFile, ANamedTemporaryLeftByACrashIsPrivateAndRemovedWhenStale)
{
    ScratchFolder folder;
    folder.put("out.txt", "old");
    const std::string target = (folder.root() / "out.txt").string();
    KillWriterMidway(target, TemporaryFile::Named, std::string(1 << 20, 'p'));
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.root()))
        if (entry.path().filename() != "out.txt")
            left.push_back(entry.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(modeOf(left[0]), 0600u);

    // Still fresh: it might be a live write, so it stays.
    ASSERT_TRUE(WriteFileAtomically((folder.root() / "other.txt").string(), bytesOf("x")));
    EXPECT_TRUE(std::filesystem::exists(left[0]));
    makeOld(left[0]);
    ASSERT_TRUE(WriteFileAtomically(target, bytesOf("new")));
    EXPECT_FALSE(std::filesystem::exists(left[0]));
    EXPECT_EQ(folder.get("out.txt"), "new");
}

// Where the file system has no unnamed files (FAT sticks), a signal that ends
// the writer takes its named temporary file with it; the signal still ends it.
TEST(AtomicFile, AnEndingSignalRemovesTheNamedTemporaryFirst)
{
    ScratchFolder folder;
    folder.put("out.txt", "old");
    const auto before = folder.snapshot();
    for (int signal : EndingSignals) {
        EXPECT_EQ(KillWriterMidway((folder.root() / "out.txt").string(), TemporaryFile::Named,
                                   std::string(1 << 20, 'p'), signal, RemoveTemporaryNamesOnEndingSignals),
                  signal);
        EXPECT_EQ(folder.snapshot(), before) << strsignal(signal);
    }
}

// Where the temporary file has a name, a folder renamed while it is written
// takes it along; it is removed there all the same: after a commit that finds
// the target's folder gone, when dropped, and on an ending signal.
TEST(AtomicFile, ATemporaryFileIsRemovedFromItsFolderRenamedMeanwhile)
{
    ScratchFolder folder;
    const std::filesystem::path root = folder.root();
    const auto move = [&root](const char* from, const char* to) { std::filesystem::rename(root / from, root / to); };
    folder.makeFolder("a");
    {
        AtomicFile file((root / "a/doc").string(), TemporaryFile::Named);
        ASSERT_TRUE(file.Write(bytesOf("content")));
        move("a", "b");
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_TRUE(std::filesystem::is_empty(root / "b"));
    {
        AtomicFile file((root / "b/doc").string(), TemporaryFile::Named);
        ASSERT_TRUE(file.Write(bytesOf("content")));
        move("b", "a");
    }
    EXPECT_TRUE(std::filesystem::is_empty(root / "a"));
    EXPECT_EQ(KillWriterMidway((root / "a/doc").string(), TemporaryFile::Named, "content", SIGTERM,
                               RemoveTemporaryNamesOnEndingSignals, [&] { move("a", "b"); }),
              SIGTERM);
    EXPECT_TRUE(std::filesystem::is_empty(root / "b"));
}

TEST(AtomicFile, RemovingOnEndingSignalsKeepsAnIgnoredSignalIgnored)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGHUP, SIG_IGN);
        RemoveTemporaryNamesOnEndingSignals();
        struct sigaction now {};
        ::sigaction(SIGHUP, nullptr, &now);
        ::_exit(now.sa_handler == SIG_IGN ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Nothing but a stale temporary file of ours is ever removed.
TEST(AtomicFile, StaleRemovalSparesEverythingElse)
{
    ScratchFolder folder;
    const auto at = [&folder](const std::string& name) { return folder.root() / name; };
    folder.put("outside", "kept");
    const std::vector<std::string> spared = {".yc-0123456789abcdef.tmp.bak", "yc-0123456789abcdef.tmp",
                                             ".yc-0123456789ABCDEF.tmp", ".yc-0123456789abcde.tmp", "notes.txt"};
    for (const std::string& name : spared)
        folder.put(name, "kept");
    // Ours by name, yet a link to a file elsewhere, a second name of a file, a folder, held by a live writer.
    std::filesystem::create_symlink(at("outside"), at(".yc-000000000000000a.tmp"));
    folder.put(".yc-000000000000000b.tmp", "kept");
    std::filesystem::create_hard_link(at(".yc-000000000000000b.tmp"), at("second-name"));
    folder.makeFolder(".yc-000000000000000c.tmp");
    folder.put(".yc-000000000000000d.tmp", "kept");
    const int holder = ::open(at(".yc-000000000000000d.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    folder.put(".yc-000000000000000e.tmp", "stale");
    for (const auto& entry : std::filesystem::directory_iterator(folder.root()))
        makeOld(entry.path());
    auto expected = folder.snapshot();
    expected.erase(".yc-000000000000000e.tmp");

    ASSERT_TRUE(WriteFileAtomically(at("target").string(), bytesOf("t")));
    expected["target"] = "t";
    EXPECT_EQ(folder.snapshot(), expected);
    ::close(holder);
}

TEST(AtomicFile, ModeFollowsTheUmaskOrTheReplacedFile)
{
    const mode_t saved = ::umask(027);
    for (TemporaryFile kind : EveryKind) {
        ScratchFolder folder;
        folder.put("kept", "old");
        ASSERT_EQ(::chmod((folder.root() / "kept").c_str(), 0604), 0);
        for (const char* name : {"new", "kept"}) {
            AtomicFile file((folder.root() / name).string(), kind);
            ASSERT_TRUE(file.Write(bytesOf("content")) && file.Commit()) << name;
        }
        EXPECT_EQ(modeOf(folder.root() / "new"), 0640u);
        EXPECT_EQ(modeOf(folder.root() / "kept"), 0604u);
        EXPECT_EQ(folder.get("kept"), "content");
        EXPECT_EQ(folder.snapshot().size(), 2u);
    }
    ::umask(saved);
}

// In a folder every user may write to, another user plants files and links
// where ours will go: what is written takes the umask's bits, never those of
// the planted file or of the file a link names, which that user could read.
TEST(AtomicFile, APlantedFileOrLinkLendsNoMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can plant files of another user";
    constexpr uid_t Other = 65534;
    const mode_t saved = ::umask(077);
    for (TemporaryFile kind : EveryKind) {
        ScratchFolder folder;
        const auto root = folder.root();
        ASSERT_EQ(::chmod(root.c_str(), 02777), 0);
        folder.put("secret.txt", "theirs");
        ASSERT_EQ(::chmod((root / "secret.txt").c_str(), 0666), 0);
        ASSERT_EQ(::chown((root / "secret.txt").c_str(), Other, Other), 0);
        // A file others may read, as /etc/passwd is.
        folder.put("public", "everyone reads this");
        ASSERT_EQ(::chmod((root / "public").c_str(), 0644), 0);
        std::filesystem::create_symlink(root / "public", root / "other.txt");
        ASSERT_EQ(::lchown((root / "other.txt").c_str(), Other, Other), 0);
        // A link of ours names a file of the other user's: written through, the
        // file gets our bytes, not its bits.
        folder.put("their file", "theirs");
        ASSERT_EQ(::chmod((root / "their file").c_str(), 0666), 0);
        ASSERT_EQ(::chown((root / "their file").c_str(), Other, Other), 0);
        std::filesystem::create_symlink(root / "their file", root / "my link");
        for (const char* name : {"secret.txt", "other.txt", "my link"}) {
            SCOPED_TRACE(name);
            AtomicFile file((root / name).string(), kind);
            ASSERT_TRUE(file.Write(bytesOf("plaintext")) && file.Commit());
        }
        EXPECT_EQ(modeOf(root / "secret.txt"), 0600u);
        EXPECT_EQ(folder.get("secret.txt"), "plaintext");
        EXPECT_FALSE(std::filesystem::is_symlink(root / "other.txt"));
        EXPECT_EQ(modeOf(root / "other.txt"), 0600u);
        EXPECT_EQ(folder.get("public"), "everyone reads this");
        EXPECT_EQ(modeOf(root / "their file"), 0600u);
        EXPECT_EQ(folder.get("their file"), "plaintext");
    }
    ::umask(saved);
}

// A file of ours in a folder that gives new files its own group keeps its
// group with its bits: with the folder's, they would open it to that group.
TEST(AtomicFile, AReplacedFileKeepsItsGroupWithItsBits)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder another user's group";
    constexpr gid_t OtherGroup = 65534;
    for (TemporaryFile kind : EveryKind) {
        ScratchFolder folder;
        const auto root = folder.root();
        ASSERT_EQ(::chown(root.c_str(), 0, OtherGroup), 0);
        ASSERT_EQ(::chmod(root.c_str(), 02775), 0);
        folder.put("notes", "old");
        ASSERT_EQ(::chown((root / "notes").c_str(), 0, 0), 0);
        ASSERT_EQ(::chmod((root / "notes").c_str(), 0640), 0);
        AtomicFile file((root / "notes").string(), kind);
        ASSERT_TRUE(file.Write(bytesOf("new")) && file.Commit());
        struct stat info {};
        ASSERT_EQ(::stat((root / "notes").c_str(), &info), 0);
        EXPECT_EQ(info.st_gid, 0u);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
    }
}

// A link, in the same folder or another, is written through: the file it names
// gets the new bytes and the link stays a link. A dangling link is replaced.
TEST(AtomicFile, ALinkIsWrittenThrough)
{
    for (TemporaryFile kind : EveryKind) {
        ScratchFolder folder;
        folder.makeFolder("elsewhere");
        folder.put("elsewhere/real", "old");
        const auto root = folder.root();
        std::filesystem::create_symlink("elsewhere/real", root / "near");
        std::filesystem::create_symlink(root / "elsewhere/real", root / "far");
        std::filesystem::create_symlink("missing", root / "dangling");
        for (const char* link : {"near", "far"}) {
            AtomicFile file((root / link).string(), kind);
            ASSERT_TRUE(file.Write(bytesOf(std::string("via ") + link)));
            ASSERT_TRUE(file.Commit());
            EXPECT_TRUE(std::filesystem::is_symlink(root / link));
            EXPECT_EQ(folder.get("elsewhere/real"), std::string("via ") + link);
        }
        AtomicFile file((root / "dangling").string(), kind);
        ASSERT_TRUE(file.Write(bytesOf("new")));
        ASSERT_TRUE(file.Commit());
        EXPECT_FALSE(std::filesystem::is_symlink(root / "dangling"));
        EXPECT_EQ(folder.get("dangling"), "new");
    }
}

// A link another user made is never followed: it is replaced itself, and the
// file it names keeps its bytes.
TEST(AtomicFile, ALinkOfAnotherUserIsNotFollowed)
{
    ScratchFolder folder;
    folder.put("mine", "old");
    const auto root = folder.root();
    std::filesystem::create_symlink(root / "mine", root / "planted");
    const uid_t other = ::geteuid() == 0 ? 65534 : 0;
    if (::lchown((root / "planted").c_str(), other, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "only root can give a link to another user";
    AtomicFile file((root / "planted").string());
    ASSERT_TRUE(file.Write(bytesOf("new")));
    ASSERT_TRUE(file.Commit());
    EXPECT_FALSE(std::filesystem::is_symlink(root / "planted"));
    EXPECT_EQ(folder.get("planted"), "new");
    EXPECT_EQ(folder.get("mine"), "old");
}

// What is there but is no file is never replaced by one: a folder, a pipe, a
// socket, a device (as root, /dev/null itself was replaced), also through a link.
TEST(AtomicFile, WhatIsNoFileStaysAsItIs)
{
    ScratchFolder folder;
    const std::filesystem::path root = folder.root();
    folder.makeFolder("folder");
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (root / "socket").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(listening);
    std::vector<std::string> targets = {"folder", "pipe", "socket", "link to pipe"};
    std::filesystem::create_symlink(root / "pipe", root / "link to pipe");
    if (::mknod((root / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        targets.push_back("device");
    const auto kindOf = [&](const std::string& name) {
        struct stat info {};
        ::lstat((root / name).c_str(), &info);
        return info.st_mode & S_IFMT;
    };
    for (TemporaryFile kind : EveryKind) {
        for (const std::string& target : targets) {
            SCOPED_TRACE(target);
            const auto before = kindOf(target);
            AtomicFile file((root / target).string(), kind);
            file.Write(bytesOf("new"));
            EXPECT_FALSE(file.Commit());
            EXPECT_EQ(kindOf(target), before);
        }
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(root))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(left, targets);
}

TEST(AtomicFile, DroppedUncommittedLeavesTheTargetAsItWas)
{
    for (TemporaryFile kind : EveryKind) {
        ScratchFolder folder;
        folder.put("out", "old");
        const auto before = folder.snapshot();
        {
            AtomicFile file((folder.root() / "out").string(), kind);
            ASSERT_TRUE(file.Write(bytesOf("partial")));
        }
        EXPECT_EQ(folder.snapshot(), before);
    }
}


TEST(AtomicFile, WritesLargerThanOneCallLandWholeAtTheirOffsets)
{
    // A reserved head filled last, after a body several write calls long.
    std::string body(3 * 256 * 1024 + 7, '\0');
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 131 + (i >> 12));
    ScratchFolder folder;
    AtomicFile file((folder.root() / "out").string());
    const std::uint64_t head = file.Reserve(4);
    ASSERT_TRUE(file.Write(bytesOf(body)));
    ASSERT_TRUE(file.WriteAt(head, bytesOf("head")));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(folder.get("out"), "head" + body);
}

// Once the writing has begun, no room is set aside: a write would wait for it.
TEST(AtomicFile, NoRoomIsSetAsideOnceTheWritingHasBegun)
{
    ScratchFolder folder;
    const std::filesystem::path target = folder.root() / "target";
    AtomicFile file(target.string(), TemporaryFile::Named);
    ASSERT_TRUE(file.Write(bytesOf("head")));
    file.Preallocate(std::uint64_t{256} << 20);
    for (const auto& entry : std::filesystem::directory_iterator(folder.root()))
        EXPECT_EQ(std::filesystem::file_size(entry.path()), 4u) << entry.path();
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(folder.get("target"), "head");
}

// A FAT stick as Debian mounts it through fusefat has no fallocate, and refuses
// a truncate to a file's own size: set aside nothing, the file is not cut
// back, and the write succeeds.
TEST(AtomicFile, AFileSystemWithoutRoomToSetAsideIsWrittenAsAnyOther)
{
    const testing_support::FuseVolume volume(testing_support::FuseVolume::Kind::Fat);
    if (!volume.Unavailable().empty())
        GTEST_SKIP() << volume.Unavailable();
    ScratchFolder folder(volume.Root());
    const std::string content(300000, 'f');
    for (const std::uint64_t room : {std::uint64_t{0}, std::uint64_t{1} << 20}) {
        AtomicFile file((folder.root() / "out").string());
        file.Preallocate(room);
        ASSERT_TRUE(file.Write(bytesOf(content)));
        EXPECT_TRUE(file.Commit()) << "room " << room;
        EXPECT_TRUE(folder.get("out") == content) << "room " << room;
    }
}

// Room set aside beyond what is written, or short of it, never shows in the file.
TEST(AtomicFile, RoomSetAsideLeavesExactlyWhatWasWritten)
{
    ScratchFolder folder;
    const std::string content(100000, 'x');
    for (const TemporaryFile kind : EveryKind)
        for (const std::uint64_t room : {std::uint64_t{0}, std::uint64_t{4096}, std::uint64_t{1} << 22}) {
            const std::filesystem::path target = folder.root() / "target";
            AtomicFile file(target.string(), kind);
            file.Preallocate(room);
            ASSERT_TRUE(file.Write(bytesOf(content.substr(0, 60000))));
            ASSERT_TRUE(file.Write(bytesOf(content.substr(60000))));
            ASSERT_TRUE(file.Commit());
            EXPECT_EQ(std::filesystem::file_size(target), content.size()) << "room " << room;
            EXPECT_EQ(folder.get("target"), content) << "room " << room;
        }
}


} // namespace
} // namespace yc
