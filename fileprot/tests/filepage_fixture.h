#pragma once
#include "fileprot/file_page.h"
#include "fileprot/file_page_controls.h"
#include "app/system_crypto_services.h"
#include "platform/fake/fake_runtime.h"
#include "platform/fake/fake_shell.h"
#include "platform/path.h"
#include "platform/system_data_services.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>

namespace yc {

// Failures show the text itself.
inline void PrintTo(const Text& text, std::ostream* out) { *out << '"' << text.toUtf8() << '"'; }

} // namespace yc

namespace yc::testing_support {

using namespace yc::literals;

// The cheapest key derivation the stream accepts: the tests are about the page.
inline constexpr ScryptParams CheapScrypt{1, 1, 1};

// The file page on the fake runtime over real files: a program folder with its two
// output folders inside a fresh temporary folder, the real data and crypto services.
template <typename Data = SystemDataServices, typename Crypto = SystemCryptoServices>
class FilePageFixtureOf : public ::testing::Test {
protected:
    FilePageFixtureOf()
    {
        std::filesystem::create_directories(root_ / "program" / "已加密文件");
        std::filesystem::create_directories(root_ / "program" / "已解密文件");
        gui.LoadStartWindow(forms::MainWindowName);
        HandlerTable handlers;
        page.Install(handlers);
        gui.SetHandlers(std::move(handlers));
    }
    // A path below the temporary folder, as the system passes it.
    Text path(const std::string& relativeUtf8) const { return scratch_.text(relativeUtf8); }
    Text programDir() const { return path("program"); }
    Text encryptedDir() const { return path("program/已加密文件"); }
    Text decryptedDir() const { return path("program/已解密文件"); }

    void put(const std::string& relativeUtf8, const std::string& bytes) const { scratch_.put(relativeUtf8, bytes); }
    std::string get(const std::string& relativeUtf8) const { return scratch_.get(relativeUtf8); }
    // Equal snapshots mean nothing below the temporary folder was changed, added or left behind.
    std::map<std::string, std::string> snapshot() const { return scratch_.snapshot(); }

    // --- the user ---
    void chooseInOpenDialog(const Text& file)
    {
        gui.QueueDialogAnswer(file);
        ASSERT_TRUE(gui.Click(file_page::BrowseButton));
    }
    void typePath(const Text& typed)
    {
        gui.EraseAll(file_page::PathBox);
        gui.Type(file_page::PathBox, typed);
    }
    void typePasswords(const Text& password, const Text& confirmation)
    {
        gui.EraseAll(file_page::PasswordBox);
        gui.Type(file_page::PasswordBox, password);
        gui.EraseAll(file_page::ConfirmBox);
        gui.Type(file_page::ConfirmBox, confirmation);
    }
    // Clicks 加密 or 解密; the save dialog, if shown, gets `saveAnswer` (nothing cancels).
    void press(const ControlRef& button, std::optional<Text> saveAnswer)
    {
        gui.QueueDialogAnswer(std::move(saveAnswer));
        ASSERT_TRUE(gui.Click(button));
    }
    // Encrypts `source` (below the temporary folder) to `output` with `password`.
    void encryptFile(const std::string& source, const std::string& output, const Text& password)
    {
        typePath(path(source));
        typePasswords(password, password);
        press(file_page::EncryptButton, path(output));
        ASSERT_EQ(status(), "加密：创建加密文件成功！"_t);
    }
    void decryptFile(const std::string& source, const std::string& output, const Text& password)
    {
        typePath(path(source));
        typePasswords(password, {});
        press(file_page::DecryptButton, path(output));
        ASSERT_EQ(status(), "解密：创建解密文件成功！"_t);
    }
    Text status() const { return gui.Caption(file_page::StatusLine); }
    // What the status line showed while each piece of long work ran.
    void watchBusyWork() { gui.SetBusyObserver([this] { statusWhileBusy.push_back(status()); }); }

    ScratchFolder scratch_;
    const std::filesystem::path& root_ = scratch_.root();
    FakeRuntime gui;
    Data data;
    FakeShell shell;
    Crypto crypto{CheapScrypt, 1000};
    FilePage page{gui, data, shell, crypto, OutputFolders{programDir()}};
    std::vector<Text> statusWhileBusy;
};

using FilePageFixture = FilePageFixtureOf<>;

} // namespace yc::testing_support
