/*
 * Carries the chosen path from the path box to the controls that depend on it. TakeFolder writes
 * the path and calls ValidateFolder, whose write to the state box leads to ReactToState through
 * the change handler. Path and state live in the boxes alone, so the path box must be filled
 * before classifying.
 */
#include "folder/folder_view.h"

#include "folder/folder_controls.h"
#include "folder/folder_state.h"
#include "platform/path.h"

namespace yc {
using namespace literals;
using namespace folder;

Text BrowseForFolder(Shell& shell, WindowHandle owner, const Text& title, const Text& fallback)
{
    return shell.BrowseForFolder(owner, title).value_or(fallback);
}

FolderView::FolderView(GuiRuntime& gui, DataServices& data, Shell& shell) : gui_(gui), data_(data), shell_(shell) {}

void FolderView::ValidateFolder()
{
    FolderState state = ClassifyFolder(gui_.Content(PathBox), data_);
    gui_.SetDisabled(CloakButton, state != FolderState::Cloakable);
    gui_.SetDisabled(RestoreButton, state != FolderState::Cloaked);
    gui_.SetContent(StateBox, StateText(state));
}

// An empty path, a drive root and a read-only folder match neither text, so the password box keeps
// its last setting.
void FolderView::ReactToState()
{
    if (gui_.Content(StateBox) == StateText(FolderState::Cloaked)) {
        gui_.SetDisabled(PasswordBox, false);
        gui_.SetCaption(StatusLine, "请输入解密密码"_t);
    }
    // Read afresh: handlers keep no copy of a property between uses.
    if (gui_.Content(StateBox) == StateText(FolderState::Cloakable))
        gui_.SetDisabled(PasswordBox, true);
}

void FolderView::ChooseFolder()
{
    WindowHandle owner = gui_.NativeHandle(forms::MainWindowName);
    // On cancel the empty fallback classifies as NoFolder, which disables both operation buttons.
    TakeFolder(BrowseForFolder(shell_, owner, "文件夹浏览"_t, Text{}));
}

void FolderView::TakeFolder(const Text& path)
{
    gui_.SetContent(PathBox, path);
    ValidateFolder();
}

void FolderView::OpenParentFolder()
{
    Text parent = parentPrefix(gui_.Content(PathBox));
    if (!parent.empty())
        shell_.OpenFolder(parent);
}

} // namespace yc
