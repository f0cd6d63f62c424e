#pragma once
// Where the main window's controls lie, from its layout, for tests that drive
// the program from outside its process.
#include "forms/form.h"

#include <QRect>

#include <string>

namespace yc {

// A control's rectangle within the main window; empty when there is no such control.
inline QRect inMainWindow(const std::string& name)
{
    const forms::Form& form = forms::mainWindow();
    const forms::Control* control = form.find(name);
    if (!control)
        return {};
    QRect area(control->rect.left, control->rect.top, control->rect.width, control->rect.height);
    for (const forms::Control* p = form.find(control->parent); p; p = form.find(p->parent))
        area.translate(p->rect.left, p->rect.top);
    return area;
}

} // namespace yc
