/*
 * Checks the text entry that stands for a folder password: marker, iteration count, salt and key,
 * separated by dollar signs. One test makes entries and verifies them, the other takes a good
 * entry apart and rebuilds it with single defects that must be refused.
 */
#include "format/folder_hash.h"
#include "app/system_crypto_services.h"

#include <gtest/gtest.h>

namespace yc {
namespace {

using namespace literals;

// Small counts keep the tests quick; the delivered count is a setting.
SystemCryptoServices Services() { return SystemCryptoServices({1, 1, 1}, 1000); }

TEST(FolderHash, EntryHasTheMarkerAndVerifiesOnlyTheSamePassword)
{
    SystemCryptoServices crypto = Services();
    const Text entry = crypto.HashFolderPassword("K7305928"_t);
    const std::string& s = entry.bytes();
    ASSERT_TRUE(s.starts_with("$pbkdf2-sha256$1000$")) << s;
    // 32 hex digits of salt, a separator and 64 hex digits of key: 20 + 97 = 117 characters here.
    EXPECT_EQ(s.size(), std::string("$pbkdf2-sha256$1000$").size() + 32 + 1 + 64);
    EXPECT_TRUE(crypto.IsHashedFolderEntry(entry));
    EXPECT_TRUE(crypto.VerifyFolderPassword(entry, "K7305928"_t));
    EXPECT_FALSE(crypto.VerifyFolderPassword(entry, "k7305928"_t));
    EXPECT_FALSE(crypto.VerifyFolderPassword(entry, ""_t));
    EXPECT_NE(crypto.HashFolderPassword("K7305928"_t), entry) << "a fresh salt each time";

    const Text chinese = crypto.HashFolderPassword("砚川密码"_t);
    EXPECT_TRUE(crypto.VerifyFolderPassword(chinese, "砚川密码"_t));
    EXPECT_FALSE(crypto.IsHashedFolderEntry("K7305928"_t));
}

TEST(FolderHash, DamagedOrAbsurdEntriesAreRefused)
{
    SystemCryptoServices crypto = Services();
    const std::string good = crypto.HashFolderPassword("pw"_t).bytes();
    // The marker's second dollar sign is at index 14, so a search from 15 finds the one after the
    // count, at 19. The salt then starts at 20 and the key at 19 + 34 = 53.
    const std::size_t countEnd = good.find('$', 15);
    const std::string salt = good.substr(countEnd + 1, 32);
    const std::string key = good.substr(countEnd + 34);
    ASSERT_TRUE(crypto.VerifyFolderPassword(Text::fromBytesOf(good), "pw"_t));
    const std::string upperSalt = [&] {
        std::string s = salt;
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }();

    // Salt and key are otherwise the good ones, so a lenient reader that took 01000 for 1000 would
    // verify the entry: the form alone has to refuse it.
    const std::vector<std::string> refused = {
        "$pbkdf2-sha256$4000000000$" + salt + "$" + key,  // above the cap: refused, not run
        "$pbkdf2-sha256$10000001$" + salt + "$" + key,
        "$pbkdf2-sha256$0$" + salt + "$" + key,
        "$pbkdf2-sha256$01000$" + salt + "$" + key,
        "$pbkdf2-sha256$-1000$" + salt + "$" + key,
        "$pbkdf2-sha256$1e3$" + salt + "$" + key,
        "$pbkdf2-sha256$$" + salt + "$" + key,
        "$pbkdf2-sha256$1000$" + salt.substr(2) + "$" + key,
        "$pbkdf2-sha256$1000$" + salt + "00$" + key,
        "$pbkdf2-sha256$1000$" + salt + "$" + key.substr(1),
        "$pbkdf2-sha256$1000$" + salt + "$" + key + "0",
        "$pbkdf2-sha256$1000$" + std::string(31, '0') + "g$" + key,
        "$pbkdf2-sha256$1000$" + salt + "$" + key + "$",
        "$pbkdf2-sha256$1000$" + salt + key,
        "$pbkdf2-sha512$1000$" + salt + "$" + key,
        "",
    };
    for (const std::string& entry : refused)
        EXPECT_FALSE(crypto.VerifyFolderPassword(Text::fromBytesOf(entry), "pw"_t)) << entry;
    // Hex digits are read in either case, so the same salt in capitals still verifies.
    EXPECT_TRUE(crypto.VerifyFolderPassword(
        Text::fromBytesOf("$pbkdf2-sha256$1000$" + upperSalt + "$" + key), "pw"_t));
}

} // namespace
} // namespace yc
