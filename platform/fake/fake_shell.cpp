/*
 * Records each folder dialog before looking for its answer, so one shown with an empty queue
 * throws but stays on record.
 */
#include "platform/fake/fake_shell.h"

#include <stdexcept>

namespace yc {

std::optional<Text> FakeShell::BrowseForFolder(WindowHandle owner, const Text& title)
{
    folderDialogsShown.push_back({owner, title});
    if (folderAnswers_.empty())
        throw std::logic_error("folder dialog shown with no answer queued");
    std::optional<Text> answer = std::move(folderAnswers_.front());
    folderAnswers_.pop_front();
    return answer;
}

} // namespace yc
