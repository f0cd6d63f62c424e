#include "platform/qt/qt_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace yc {
namespace {

// Qt's own dialogs, not the desktop's: those speak the system's language, and
// this program speaks Chinese.
constexpr QFileDialog::Options Options = QFileDialog::DontUseNativeDialog;

std::optional<QString> chosen(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// Where a file dialog starts for `proposed`: in its folder, or, when that folder
// is missing, in the nearest folder above it, with the same name. Qt would fall
// back to the folder it showed last, with that name chosen: the source just
// opened, offered to be written over by its own encrypted copy.
QString startingPoint(const QString& proposed)
{
    if (proposed.isEmpty())
        return proposed;
    const QFileInfo file(proposed);
    QString folder = file.absolutePath();
    while (!QFileInfo(folder).isDir() && !QDir(folder).isRoot())
        folder = QFileInfo(folder).absolutePath();
    return QDir(folder).absoluteFilePath(file.fileName());
}

} // namespace

std::optional<QString> QtDialogs::OpenFileName(QWidget* owner, const QString& title, const QString& proposed)
{
    return chosen(QFileDialog::getOpenFileName(owner, title, startingPoint(proposed), QString(), nullptr, Options));
}

std::optional<QString> QtDialogs::SaveFileName(QWidget* owner, const QString& title, const QString& proposed)
{
    return chosen(QFileDialog::getSaveFileName(owner, title, startingPoint(proposed), QString(), nullptr, Options));
}

std::optional<QString> QtDialogs::FolderName(QWidget* owner, const QString& title)
{
    return chosen(QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly | Options));
}

void QtDialogs::ErrorMessage(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok, owner);
    box.exec();
}

} // namespace yc
