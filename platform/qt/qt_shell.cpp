/*
 * Hands folders and addresses to the desktop's own handlers and asks for a folder through the
 * dialog seam, converting between Text and QString on the way.
 */
#include "platform/qt/qt_shell.h"

#include "platform/path.h"
#include "platform/qt/qt_text.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

namespace yc {

void QtShell::OpenFolder(const Text& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(osPath(path))));
}

void QtShell::OpenUrl(const Text& address)
{
    QDesktopServices::openUrl(QUrl(toQString(address)));
}

std::optional<Text> QtShell::BrowseForFolder(WindowHandle owner, const Text& title)
{
    QWidget* ownerWidget = owner ? QWidget::find(static_cast<WId>(owner)) : nullptr;
    const std::optional<QString> folder = dialogs_.FolderName(ownerWidget, toQString(title));
    if (!folder)
        return std::nullopt;
    // Empty too when no Text names the chosen folder, which a caller sees just as if nothing had
    // been chosen.
    return pathFromQString(*folder);
}

} // namespace yc
