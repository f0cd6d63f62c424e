#include "folder/password_file.h"

#include "platform/path.h"

namespace yc {
using namespace literals;

namespace {

const Text& section()
{
    static const Text name = "密码"_t;
    return name;
}

const Text& key()
{
    static const Text name = "状态"_t;
    return name;
}

} // namespace

Text PasswordFilePath(const Text& folder)
{
    return joinPath(folder, "ovlas.DAT"_t);
}

PasswordFile::PasswordFile(DataServices& data, CryptoServices& crypto, Text path, Text deliveredPath,
                           Text initialPassword)
    : data_(data), crypto_(crypto), path_(std::move(path)), deliveredPath_(std::move(deliveredPath)),
      initialPassword_(std::move(initialPassword))
{
}

bool PasswordFile::CheckFolderPassword(const Text& typed)
{
    // A missing file reads as the empty entry; one that is there but cannot be
    // read must not, or the empty password would open every cloaked folder. The
    // user's own file is read first: one in a folder this user may not search
    // would pass for missing, and the delivered entry would be taken instead.
    std::optional<Text> entry = data_.ReadSetting(path_, section(), key(), Text{});
    if (entry && !data_.FileExists(path_))
        entry = deliveredPath_.empty() ? initialPassword_ : data_.ReadSetting(deliveredPath_, section(), key(), Text{});
    if (!entry)
        return false;
    if (crypto_.IsHashedFolderEntry(*entry))
        return crypto_.VerifyFolderPassword(*entry, typed);
    return typed == *entry;
}

bool PasswordFile::LiesWithin(const Text& folder)
{
    // An empty path is no file, not the working folder.
    const auto within = [&](const Text& path) { return !path.empty() && data_.PathWithin(path, folder); };
    return within(path_) || within(deliveredPath_);
}

bool PasswordFile::SaveFolderPassword(const Text& password)
{
    if (path_.empty())
        return false;
    Text entry = crypto_.HashFolderPassword(password);
    // No entry (the random source failed) must not be stored: it would read as the
    // empty password.
    if (entry.empty())
        return false;
    const Text folder = parentPrefix(path_);
    if (!folder.empty() && !data_.MakeFolders(folder))
        return false;
    return data_.WriteSetting(path_, section(), key(), entry);
}

} // namespace yc
