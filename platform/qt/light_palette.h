#pragma once
#include <QPalette>

namespace yc {

// The colours the windows are designed in, whatever the desktop's theme: a dark
// theme would put light text on the white pages and dark boxes among the light
// pictures. They are Qt's own light colours, the ones its style is drawn in
// where no theme speaks.
QPalette LightPalette();

} // namespace yc
