/*
 * Stops a line edit from inserting a character typed with Alt, through an event filter that eats
 * the key press.
 */
#include "platform/qt/alt_keys_type_nothing.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace yc {
namespace {

class AltKeysFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt matches shortcuts before it delivers the KeyPress, so eating that event costs no
        // shortcut.
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Alt+Backspace and other editing keys carry no printable character.
        return (key->modifiers() & Qt::AltModifier) && !key->text().isEmpty() && key->text().front().isPrint();
    }
};

} // namespace

void TypeNothingOnAltKeys(QLineEdit* box)
{
    box->installEventFilter(new AltKeysFilter(box));
}

} // namespace yc
