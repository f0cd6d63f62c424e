#pragma once
#include "platform/shell.h"

#include <deque>
#include <optional>
#include <vector>

namespace yc {

// Records what the system asks of the desktop shell; answers the folder dialog
// from a queue the test fills (an empty answer is a cancel).
class FakeShell : public Shell {
public:
    void OpenFolder(const Text& path) override { openedFolders.push_back(path); }
    void OpenUrl(const Text& address) override { openedUrls.push_back(address); }
    std::optional<Text> BrowseForFolder(WindowHandle owner, const Text& title) override;

    void QueueFolderAnswer(std::optional<Text> answer) { folderAnswers_.push_back(std::move(answer)); }

    struct FolderDialogShown {
        WindowHandle owner;
        Text title;
    };
    std::vector<Text> openedFolders;
    std::vector<Text> openedUrls;
    std::vector<FolderDialogShown> folderDialogsShown;

private:
    std::deque<std::optional<Text>> folderAnswers_;
};

} // namespace yc
