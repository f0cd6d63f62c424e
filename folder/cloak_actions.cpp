#include "folder/cloak_actions.h"

#include "folder/folder_controls.h"
#include "folder/folder_state.h"
#include "platform/path.h"

namespace yc {
using namespace literals;
using namespace folder;

namespace {

// Whether only separators follow `end` in `path`: "x/" names x itself.
bool endsTheName(const Text& path, std::size_t end)
{
    for (std::size_t i = end; i < path.size(); ++i)
        if (!isSeparatorAt(path, i))
            return false;
    return true;
}

} // namespace

CloakActions::CloakActions(GuiRuntime& gui, DataServices& data, FolderView& view, PasswordFile& passwords)
    : gui_(gui), data_(data), view_(view), passwords_(passwords)
{
}

void CloakActions::Cloak()
{
    const Text failure = "程序加密失败！\r\n文件夹可能正在使用或无法改名。"_t;
    Text path = gui_.Content(PathBox);
    Text cloaked = path + CloakSuffix;
    // Cloaked with the folder that holds it, the password file would be missing,
    // which reads as the empty or the delivered password: anyone could restore.
    // Such a folder is in use, as the program's own folder is where it cannot be
    // renamed while the program runs.
    if (passwords_.LiesWithin(path) || !data_.RenamePath(path, cloaked)) {
        Fail(failure);
        return;
    }
    // File managers here do not know the suffix; the parent's hidden list does
    // the hiding. Without it the folder would stay in view under its new name
    // while the page called it cloaked: the rename is undone.
    if (!data_.SetHiddenInParent(cloaked, true)) {
        // Where the undoing fails too, the page follows the folder to its new name.
        if (!data_.RenamePath(cloaked, path))
            gui_.SetContent(PathBox, cloaked);
        Fail(failure);
        return;
    }
    Finish(cloaked, "程序已完成加密！\r\n请到文件夹所在目录查看！"_t);
}

void CloakActions::Restore()
{
    if (!passwords_.CheckFolderPassword(gui_.Content(PasswordBox))) {
        gui_.SetCaption(StatusLine, "密码钥匙错误，请重新输入"_t);
        return;
    }
    Text failure = "程序恢复失败！\r\n文件夹可能正在使用或无法改名。"_t;
    Text path = gui_.Content(PathBox);
    long at = path.lastPos(CloakSuffix);
    // A hand-edited path may carry no suffix, or carry it in the name of a folder
    // above, which would move this one into another: there is no name to give
    // back. Restored with the folder that holds it, the password file would move
    // away and the empty password would restore every cloaked folder.
    if (at < 0 || !endsTheName(path, static_cast<std::size_t>(at - 1) + CloakSuffix.size()) ||
        passwords_.LiesWithin(path)) {
        Fail(failure);
        return;
    }
    std::string bytes = path.bytes();
    bytes.erase(static_cast<std::size_t>(at - 1), CloakSuffix.size());
    Text restored = Text::fromBytesOf(std::move(bytes));
    if (!data_.RenamePath(path, restored)) {
        Fail(failure);
        return;
    }
    data_.SetHiddenInParent(path, false);
    Finish(restored, "程序已完成恢复！\r\n请到文件夹所在目录查看！"_t);
}

void CloakActions::Finish(const Text& newPath, const Text& doneCaption)
{
    gui_.SetContent(PathBox, newPath);
    gui_.SetCaption(StatusLine, doneCaption);
    view_.ValidateFolder();
    view_.OpenParentFolder();
}

void CloakActions::Fail(const Text& failureCaption)
{
    view_.ValidateFolder();
    // After the classification, whose state reaction may write its own caption.
    gui_.SetCaption(StatusLine, failureCaption);
}

} // namespace yc
