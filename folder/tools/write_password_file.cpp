// Writes the password file the program is delivered with: the hashed entry for the
// initial folder password, in the program's folder.
//   write_password_file PROGRAM_DIR INITIAL_PASSWORD
#include "folder/password_file.h"
#include "platform/crypto/openssl_crypto_services.h"
#include "platform/posix/posix_data_services.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: write_password_file PROGRAM_DIR INITIAL_PASSWORD\n", stderr);
        return 2;
    }
    yc::PosixDataServices data;
    yc::OpenSslCryptoServices crypto(yc::DefaultScryptParams, yc::DefaultFolderHashIterations);
    const yc::Text path = yc::PasswordFilePath(yc::Text::fromUtf8(argv[1]));
    yc::PasswordFile file(data, crypto, path, path);
    if (!file.SaveFolderPassword(yc::Text::fromUtf8(argv[2]))) {
        std::fputs("write_password_file: the password file could not be written\n", stderr);
        return 1;
    }
    return 0;
}
