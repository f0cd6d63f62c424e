#include "platform/qt/enter_clicks.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace yc {
namespace {

class EnterFilter : public QObject {
public:
    explicit EnterFilter(QAbstractButton* button) : QObject(button), button_(button) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        button_->click();
        return true;
    }

private:
    QAbstractButton* button_;
};

} // namespace

void ClickOnEnter(QAbstractButton* button)
{
    button->installEventFilter(new EnterFilter(button));
}

} // namespace yc
