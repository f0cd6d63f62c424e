/*
 * Climbs from a widget towards top and, at each level, tests the siblings stacked above the branch
 * the widget lies in.
 */
#include "platform/qt/covered_controls.h"

#include <QWidget>

namespace yc {

bool liesCovered(const QWidget* w, const QWidget* top)
{
    for (const QWidget* branch = w; branch && branch != top; branch = branch->parentWidget()) {
        const QWidget* parent = branch->parentWidget();
        if (!parent)
            return false;
        // Sibling geometry is in the parent's coordinates, so w is mapped into them anew at each
        // level.
        const QRect area(w->mapTo(parent, QPoint(0, 0)), w->size());
        // A parent's children run from the bottom of the stack to its top.
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(branch) + 1; i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings.at(i));
            // One sibling must cover the whole area: two that each hide half do not count.
            if (above && !above->isWindow() && !above->isHidden() && above->autoFillBackground()
                && above->geometry().contains(area))
                return true;
        }
    }
    return false;
}

} // namespace yc
