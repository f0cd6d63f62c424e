#include "platform/qt/window_accessibility.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace yc {
namespace {

constexpr char RoleProperty[] = "ycAccessibleWindowRole";

// The web view draws its page through a Qt Quick window of its own that is
// never shown; listed, it reads as an empty frame named "Offscreen".
bool NeverOnScreen(const QObject* object)
{
    return object && object->inherits("QQuickWidgetOffscreenWindow");
}

// The application with the windows a person can meet.
class ShownWindows : public QAccessibleApplication {
public:
    int childCount() const override { return static_cast<int>(windows().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QAccessibleInterface*> shown = windows();
        return index >= 0 && index < shown.size() ? shown[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return static_cast<int>(windows().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

private:
    QList<QAccessibleInterface*> windows() const
    {
        QList<QAccessibleInterface*> shown;
        for (int i = 0; i < QAccessibleApplication::childCount(); ++i)
            if (QAccessibleInterface* window = QAccessibleApplication::child(i); window && !NeverOnScreen(window->object()))
                shown.append(window);
        return shown;
    }
};

QAccessibleInterface* AccessibleOf(const QString&, QObject* object)
{
    if (object == qApp && qApp)
        return new ShownWindows;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow())
        return nullptr;
    const QVariant role = widget->property(RoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(widget, static_cast<WindowRole>(role.toInt()) == WindowRole::Dialog
                                             ? QAccessible::Dialog
                                             : QAccessible::Window);
}

} // namespace

void SpeakOfWindowAs(QWidget* window, WindowRole role)
{
    window->setProperty(RoleProperty, static_cast<int>(role));
}

void InstallWindowAccessibility()
{
    QAccessible::installFactory(&AccessibleOf);
}

} // namespace yc
