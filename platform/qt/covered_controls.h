#pragma once

class QWidget;

namespace yc {

// Whether `w` lies wholly beneath a shown, opaque widget stacked above it (within
// `top`), so that no one can see it, whatever its own visibility. Such a control
// must take no keys either: Tab would reach it and its mnemonic would click it.
bool liesCovered(const QWidget* w, const QWidget* top);

} // namespace yc
