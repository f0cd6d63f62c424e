#pragma once
#include "forms/form.h"

#include <map>
#include <string>

class QWidget;
class QWebEngineProfile;

namespace yc {

// A window's widgets as its form lays them out. The caller owns `top`.
struct BuiltWindow {
    QWidget* top = nullptr;
    // Every control that has a place on screen, by name (the file dialogs have none).
    std::map<std::string, QWidget*> controls;
};

// Builds the widgets of `form` with exact rectangles, captions, fonts, colours and
// stacking order; nothing is shown yet. Web views load through `webProfile`.
BuiltWindow buildWindow(const forms::Form& form, QWebEngineProfile& webProfile);

} // namespace yc
