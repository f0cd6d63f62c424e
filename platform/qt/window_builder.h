#pragma once
#include "forms/form.h"
#include "platform/qt/web_view_host.h"

#include <map>
#include <string>

class QWidget;

namespace yc {

// A window's widgets as its form lays them out. The caller owns `top`.
struct BuiltWindow {
    QWidget* top = nullptr;
    // Every control that has a place on screen, by name (the file dialogs have none).
    std::map<std::string, QWidget*> controls;
};

// Builds the widgets of `form` with exact rectangles, captions, fonts, colours and
// stacking order; nothing is shown yet. Web views are made by `webEngine` once
// their window has been painted, and send links elsewhere to `openElsewhere`.
BuiltWindow buildWindow(const forms::Form& form, const WebEngineSource& webEngine, const OpenElsewhere& openElsewhere);

} // namespace yc
