#include "platform/qt/qt_dialogs.h"

#include "platform/qt/qt_text.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>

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

// A file dialog that takes no name the program cannot hold (a "\\" in it, say):
// given back, it would count as no choice, and nothing would say why. The user
// is told before anything else is asked (whether to replace the file), and
// chooses again.
class UsableNameDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QString name = selectedFiles().value(0);
        if (!name.isEmpty() && !pathFromQString(name)) {
            QMessageBox box(QMessageBox::Warning, windowTitle(),
                            // The whole path: the name it cannot hold may be a folder's.
                            QStringLiteral("本程序无法使用“%1”，请另选一个。").arg(name),
                            QMessageBox::Ok, this);
            box.exec();
            return;
        }
        QFileDialog::accept();
    }
};

// Wide enough for a name and the fitted size, type and date beside it.
constexpr QSize RoomyDialog(780, 460);

// Runs the dialog; what it chose, unless cancelled. Qt sizes the detail columns
// by short English samples, and sizes, types and dates in Chinese came out cut
// short ("29...iB"): they fit what they show instead, in a wider dialog.
std::optional<QString> chosenIn(QFileDialog& dialog)
{
    if (auto* view = dialog.findChild<QTreeView*>())
        for (int column = 1; column < view->header()->count(); ++column)
            view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    dialog.resize(dialog.size().expandedTo(RoomyDialog));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return chosen(dialog.selectedFiles().value(0));
}

} // namespace

std::optional<QString> QtDialogs::OpenFileName(QWidget* owner, const QString& title, const QString& proposed)
{
    UsableNameDialog dialog(owner, title, startingPoint(proposed));
    dialog.setOptions(Options);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosenIn(dialog);
}

std::optional<QString> QtDialogs::SaveFileName(QWidget* owner, const QString& title, const QString& proposed)
{
    UsableNameDialog dialog(owner, title, startingPoint(proposed));
    dialog.setOptions(Options);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return chosenIn(dialog);
}

std::optional<QString> QtDialogs::FolderName(QWidget* owner, const QString& title)
{
    UsableNameDialog dialog(owner, title);
    dialog.setOptions(QFileDialog::ShowDirsOnly | Options);
    dialog.setFileMode(QFileDialog::Directory);
    return chosenIn(dialog);
}

void QtDialogs::ErrorMessage(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok, owner);
    box.exec();
}

} // namespace yc
