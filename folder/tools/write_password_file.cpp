// Writes the password file the program is delivered with: the hashed entry for the
// initial folder password, in the program's folder.
//   write_password_file PROGRAM_DIR INITIAL_PASSWORD
#include "folder/password_file.h"
#include "platform/path.h"
#include "app/system_crypto_services.h"
#include "platform/system_data_services.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: write_password_file PROGRAM_DIR INITIAL_PASSWORD\n", stderr);
        return 2;
    }
    yc::SystemDataServices data;
    yc::SystemCryptoServices crypto(yc::DefaultScryptParams, yc::DefaultFolderHashIterations);
    const yc::Text path = yc::PasswordFilePath(yc::Text::fromUtf8(argv[1]));
    const yc::Text initialPassword = yc::Text::fromUtf8(argv[2]);
    yc::PasswordFile file(data, crypto, path, path, initialPassword);
    // Its entry is the initial password, which every user of the program may read.
    std::error_code failed;
    const std::string written = yc::osPath(path);
    if (file.SaveFolderPassword(initialPassword))
        std::filesystem::permissions(std::filesystem::path(std::u8string(written.begin(), written.end())),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                     failed);
    else
        failed = std::make_error_code(std::errc::io_error);
    if (failed) {
        std::fputs("write_password_file: the password file could not be written\n", stderr);
        return 1;
    }
    return 0;
}
