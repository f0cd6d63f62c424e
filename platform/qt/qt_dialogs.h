#pragma once
#include "platform/qt/dialog_seam.h"

namespace yc {

// The real dialogs, shown modally over their owner.
class QtDialogs : public DialogSeam {
public:
    std::optional<QString> OpenFileName(QWidget* owner, const QString& title, const QString& proposed) override;
    std::optional<QString> SaveFileName(QWidget* owner, const QString& title, const QString& proposed) override;
    std::optional<QString> FolderName(QWidget* owner, const QString& title) override;
    void ErrorMessage(QWidget* owner, const QString& text) override;
};

} // namespace yc
