#pragma once
#include "folder/folder_view.h"
#include "folder/password_file.h"
#include "platform/data_services.h"
#include "platform/gui_runtime.h"

namespace yc {

// The two operation buttons: cloak renames the path box's folder to carry the
// cloak suffix, restore takes it away again once the folder password is accepted.
// A rename is the whole operation; the folder's content is never touched.
class CloakActions {
public:
    CloakActions(GuiRuntime& gui, DataServices& data, FolderView& view, PasswordFile& passwords);

    void Cloak();
    void Restore();

private:
    // Both operations end here once the folder has its new name.
    void Finish(const Text& newPath, const Text& doneCaption);
    // The folder keeps its name: it is classified as it stands and the failure shown.
    void Fail(const Text& failureCaption);

    GuiRuntime& gui_;
    DataServices& data_;
    FolderView& view_;
    PasswordFile& passwords_;
};

} // namespace yc
