#pragma once
#include <QString>

#include <optional>

class QWidget;

namespace yc {

// The modal dialogs the runtime and the shell show. The program uses the real Qt
// dialogs (QtDialogs); tests answer them from a script. Nothing means cancelled.
class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    // `proposed` is the file name offered to the user; no file-type filter.
    virtual std::optional<QString> OpenFileName(QWidget* owner, const QString& title, const QString& proposed) = 0;
    virtual std::optional<QString> SaveFileName(QWidget* owner, const QString& title, const QString& proposed) = 0;
    // Only folders of the file system can be confirmed.
    virtual std::optional<QString> FolderName(QWidget* owner, const QString& title) = 0;
    // Error icon, an OK button, no title of its own; returns when dismissed.
    virtual void ErrorMessage(QWidget* owner, const QString& text) = 0;
};

} // namespace yc
