#pragma once
#include "platform/data_services.h"
#include "platform/gui_runtime.h"
#include "platform/shell.h"

namespace yc {

// The chosen folder's full path, or `fallback` when no file-system folder was chosen.
Text BrowseForFolder(Shell& shell, WindowHandle owner, const Text& title, const Text& fallback);

// The folder page's view of the chosen folder: the path box, the state box, the
// buttons that follow the state, and the parent folder in the file manager.
class FolderView {
public:
    FolderView(GuiRuntime& gui, DataServices& data, Shell& shell);

    // Classifies the path box and shows the result; the state reaction runs inside.
    void ValidateFolder();
    // The state box's ContentChanged: the password box follows the state text,
    // whoever wrote it.
    void ReactToState();
    // The choose button: a cancelled dialog empties the path box.
    void ChooseFolder();
    // Writes the path into the path box and classifies it, as a choice in the dialog.
    void TakeFolder(const Text& path);
    // Opens the folder that holds the path box's folder; a path without a
    // separator names no parent, and nothing opens.
    void OpenParentFolder();

private:
    GuiRuntime& gui_;
    DataServices& data_;
    Shell& shell_;
};

} // namespace yc
