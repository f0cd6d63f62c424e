/*
 * Replaces the text in accessibility events of marked line edits with asterisks of the same
 * length. AnnounceOnlyMaskedText marks a box and installs MaskPasswordText as Qt's process-wide
 * update handler. That handler rebuilds the text events and sends them through PassOn to the
 * earlier handler in next or, without one, to Qt's default. The handler and next are shared by all
 * boxes.
 */
#include "platform/qt/password_accessibility.h"

#include <QAccessible>
#include <QLineEdit>

namespace yc {
namespace {

constexpr char MaskedProperty[] = "ycAnnouncesOnlyMaskedText";

// Whatever received the events before us: a test's recorder, or nothing, which
// means the platform's accessibility bridge.
QAccessible::UpdateHandler next = nullptr;

void PassOn(QAccessibleEvent* event);

void MaskPasswordText(QAccessibleEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(event->object());
    if (!box || !box->property(MaskedProperty).toBool())
        return PassOn(event);
    // One asterisk per QChar keeps lengths and positions right: typing "c" after "ab" is told as
    // one "*" inserted at position 2.
    const auto masked = [](const QString& text) { return QString(text.size(), QLatin1Char('*')); };
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent maskedEvent(box, inserted->changePosition(), masked(inserted->textInserted()));
        return PassOn(&maskedEvent);
    }
    case QAccessible::TextRemoved: {
        const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent maskedEvent(box, removed->changePosition(), masked(removed->textRemoved()));
        return PassOn(&maskedEvent);
    }
    case QAccessible::TextUpdated: {
        const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent maskedEvent(box, updated->changePosition(), masked(updated->textRemoved()),
                                               masked(updated->textInserted()));
        return PassOn(&maskedEvent);
    }
    case QAccessible::ValueChanged: {
        // The value is built from the box's current text, not from the event's own.
        QAccessibleValueChangeEvent maskedEvent(box, masked(box->text()));
        return PassOn(&maskedEvent);
    }
    default:
        return PassOn(event);
    }
}

void PassOn(QAccessibleEvent* event)
{
    if (next) {
        next(event);
        return;
    }
    // With no handler installed, Qt gives the event to the platform bridge.
    QAccessible::installUpdateHandler(nullptr);
    // Left installed, MaskPasswordText would be called again from here without end.
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&MaskPasswordText);
}

} // namespace

void AnnounceOnlyMaskedText(QLineEdit* passwordBox)
{
    passwordBox->setProperty(MaskedProperty, true);
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(&MaskPasswordText);
    // From the second box on, the handler replaced is MaskPasswordText itself; stored in next, it
    // would make PassOn and the handler call each other forever.
    if (previous != &MaskPasswordText)
        next = previous;
}

} // namespace yc
