#pragma once
#include "folder/folder_controls.h"
#include "folder/folder_page.h"
#include "app/system_crypto_services.h"
#include "platform/fake/fake_runtime.h"
#include "platform/fake/fake_shell.h"
#include "platform/system_data_services.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace yc::testing_support {

// The real data services, counting how often attributes are asked for; a file
// named `unreadable` is there but cannot be read, as a file without read
// permission is for any user but root.
class CountingDataServices : public SystemDataServices {
public:
    std::uint32_t GetAttributes(const Text& path) override
    {
        ++attributeReads;
        return SystemDataServices::GetAttributes(path);
    }
    std::optional<Text> ReadSetting(const Text& file, const Text& section, const Text& key,
                                    const Text& fallback) override
    {
        return file == unreadable ? std::nullopt : SystemDataServices::ReadSetting(file, section, key, fallback);
    }
    // Renames fail once this many have been made; none when not set.
    bool RenamePath(const Text& from, const Text& to) override
    {
        if (renamesLeft && (*renamesLeft)-- <= 0)
            return false;
        return SystemDataServices::RenamePath(from, to);
    }
    int attributeReads = 0;
    std::optional<Text> unreadable;
    std::optional<int> renamesLeft;
};

// The fake shell, also noting what the state box showed as each folder was opened:
// an operation classifies the folder before it opens the file manager.
class StateNotingShell : public FakeShell {
public:
    explicit StateNotingShell(const FakeRuntime& gui) : gui_(gui) {}
    void OpenFolder(const Text& path) override
    {
        stateWhenOpened.push_back(gui_.Content(folder::StateBox));
        FakeShell::OpenFolder(path);
    }
    std::vector<Text> stateWhenOpened;

private:
    const FakeRuntime& gui_;
};

// A cheap hash cost: the tests check behaviour, not strength.
inline constexpr std::uint32_t TestFolderHashIterations = 1000;

// The folder page on the fake runtime over real folders in a scratch folder, whose
// "program" subfolder (or `programFolder`) stands for the program's folder.
class FolderPageTest : public ::testing::Test {
protected:
    explicit FolderPageTest(std::string programFolder = "program") : programFolder(std::move(programFolder))
    {
        scratch.makeFolder(this->programFolder);
        page.Install(handlers);
        gui.SetHandlers(handlers);
        gui.LoadStartWindow(forms::MainWindowName);
        // The folder tab shows the page.
        gui.SetVisible({forms::MainWindowName, "主选项2窗口"}, true);
    }

    // Picks the folder in the folder dialog; a missing answer cancels it.
    void choose(std::optional<Text> answer)
    {
        shell.QueueFolderAnswer(std::move(answer));
        ASSERT_TRUE(gui.Click(folder::ChooseButton));
    }
    void chooseFolder(const std::string& relative) { choose(scratch.text(relative)); }

    void makeReadOnly(const std::string& relative) const
    {
        std::filesystem::permissions(scratch.root() / relative, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
    }
    bool existsOnDisk(const std::string& relative) const { return std::filesystem::exists(scratch.root() / relative); }

    Text content(const ControlRef& c) const { return gui.Content(c); }
    Text caption(const ControlRef& c) const { return gui.Caption(c); }

    const std::string programFolder;
    ScratchFolder scratch;
    FakeRuntime gui;
    StateNotingShell shell{gui};
    CountingDataServices data;
    SystemCryptoServices crypto{ScryptParams{10, 8, 1}, TestFolderHashIterations};
    Text initialPassword = Text::fromUtf8("K7305928");
    Text passwordFile = PasswordFilePath(scratch.text(programFolder));
    FolderPage page{gui, data, shell, crypto, FolderSettings{passwordFile, passwordFile, initialPassword}};
    PasswordFile passwords{data, crypto, passwordFile, passwordFile, initialPassword};
    HandlerTable handlers;
};

} // namespace yc::testing_support
