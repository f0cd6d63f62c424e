#include "platform/qt/qt_dialogs.h"

#include <QFileDialog>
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

} // namespace

std::optional<QString> QtDialogs::OpenFileName(QWidget* owner, const QString& title, const QString& proposed)
{
    return chosen(QFileDialog::getOpenFileName(owner, title, proposed, QString(), nullptr, Options));
}

std::optional<QString> QtDialogs::SaveFileName(QWidget* owner, const QString& title, const QString& proposed)
{
    return chosen(QFileDialog::getSaveFileName(owner, title, proposed, QString(), nullptr, Options));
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
