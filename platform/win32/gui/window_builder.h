#pragma once
#include "forms/form.h"
#include "platform/win32/gui/window_look.h"

#include <windows.h>

#include <map>
#include <string>

namespace yc {

// The runtime's own window classes: the top-level window, and the boxes that
// hold or show something (pages, group and picture boxes, separators, the web
// view's place). Both pass their messages to `procedure`, with the pointer
// given to BuildWindow at hand as GWLP_USERDATA.
void RegisterHostClasses(WNDPROC procedure);

// Whether the control is one of the runtime's own boxes rather than a system control.
bool IsHostBox(forms::Kind kind);

// The form's top-level window, hidden, at its design position on the screen,
// owned by `owner` (none for the start window).
HWND CreateTopWindow(const forms::Form& form, HWND owner, void* host);

// Makes the form's controls in `top` with their captions, styles, stacking
// order and fonts, in place for `look`; nothing is shown yet. Every control that
// has a place on screen, by name (the file dialogs have none).
std::map<std::string, HWND> CreateControls(const forms::Form& form, HWND top, const WindowLook& look, void* host);

// Sizes the window and places its controls, with their fonts and icons, for
// `look`'s resolution.
void PlaceWindow(HWND top, const std::map<std::string, HWND>& controls, const WindowLook& look);

// The outer rectangle of a window whose client area is `look`'s size with its
// top left corner at `clientOrigin` on the screen.
RECT OuterRect(HWND top, const WindowLook& look, POINT clientOrigin);

} // namespace yc
