#include "platform/qt/dialog_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace yc {

void bindDialogKeys(QWidget* window, QAbstractButton* defaultButton)
{
    const auto enter = [window, defaultButton = QPointer<QAbstractButton>(defaultButton)] {
        auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        QAbstractButton* button = focused && focused->window() == window ? focused : defaultButton.data();
        if (button)
            button->click();
    };
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        QObject::connect(new QShortcut(QKeySequence(key), window), &QShortcut::activated, window, enter);
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), window), &QShortcut::activated, window,
                     [window] { window->close(); });
}

} // namespace yc
