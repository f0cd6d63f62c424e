#include "platform/qt/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace yc {
namespace {

std::optional<QString> chosen(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

std::optional<QString> QtDialogs::OpenFileName(QWidget* owner, const QString& title, const QString& proposed)
{
    return chosen(QFileDialog::getOpenFileName(owner, title, proposed));
}

std::optional<QString> QtDialogs::SaveFileName(QWidget* owner, const QString& title, const QString& proposed)
{
    return chosen(QFileDialog::getSaveFileName(owner, title, proposed));
}

std::optional<QString> QtDialogs::FolderName(QWidget* owner, const QString& title)
{
    return chosen(QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly));
}

void QtDialogs::ErrorMessage(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok, owner);
    box.exec();
}

} // namespace yc
