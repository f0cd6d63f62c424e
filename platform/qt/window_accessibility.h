#pragma once

class QWidget;

namespace yc {

// What assistive technology is told a top-level window is. Qt gives a plain
// widget window the role of a client area, which the desktop's accessibility
// bus calls a "filler": a screen reader then says nothing of a window at all.
enum class WindowRole { Frame, Dialog };

// `window` is spoken of in `role`. Also keeps windows that are never on screen
// (the web view draws into one) out of the program's list of windows.
void SpeakOfWindowAs(QWidget* window, WindowRole role);

// Installs what the call above needs; called once, after the QApplication is
// made and before its first window.
void InstallWindowAccessibility();

} // namespace yc
