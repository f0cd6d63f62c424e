/*
 * Turns Return and keypad Enter presses in one widget into clicks on a button, through a filter
 * that belongs to that widget.
 */
#include "platform/qt/enter_clicks.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>

namespace yc {
namespace {

class EnterFilter : public QObject {
public:
    EnterFilter(QWidget* pressedIn, QAbstractButton* button) : QObject(pressedIn), button_(button) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // A held key's repeat, or a press after the button is gone, clicks nothing but is still
        // consumed below.
        if (!key->isAutoRepeat() && button_)
            button_->click();
        return true;
    }

private:
    QPointer<QAbstractButton> button_;
};

} // namespace

void ClickOnEnter(QWidget* pressedIn, QAbstractButton* button)
{
    pressedIn->installEventFilter(new EnterFilter(pressedIn, button));
}

} // namespace yc
