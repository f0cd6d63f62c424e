/*
 * Connects Return in a window's line edits to a button's click, and Escape to the window's close.
 */
#include "platform/qt/dialog_keys.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace yc {

void bindDialogKeys(QWidget* window, QAbstractButton* defaultButton)
{
    if (defaultButton) {
        // The connections can outlive the button; the pointer turns null when it is deleted.
        const QPointer<QAbstractButton> button(defaultButton);
        // Boxes are looked up once, so one added after this call is not bound.
        for (QLineEdit* box : window->findChildren<QLineEdit*>())
            QObject::connect(box, &QLineEdit::returnPressed, window, [button] {
                if (button)
                    button->click();
            });
    }
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), window), &QShortcut::activated, window,
                     [window] { window->close(); });
}

} // namespace yc
