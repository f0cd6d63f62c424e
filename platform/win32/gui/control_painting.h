#pragma once
#include "forms/form.h"
#include "platform/win32/gui/window_look.h"

#include <windows.h>

#include <functional>
#include <string>

namespace yc {

// Whether the control of that name is set to be shown.
using ShownTest = std::function<bool(const std::string&)>;

// Each paints the whole client area of its control, at (0, 0) of `dc`. What a
// control leaves unpainted shows what lies beneath it: its parent's fill and the
// fills of the shown controls stacked under it, as Qt composes them.

// A label: its fill, then its caption in its font and colour. A caption of
// several lines that would run past the bottom is set closer, then smaller.
void PaintLabel(HDC dc, const WindowLook& look, const forms::Control& c, const std::wstring& caption, bool enabled,
                const ShownTest& shown);
// A picture button: sunk by one pixel while pressed, faded while disabled,
// framed while it has the focus. `itemState` is the owner-draw ODS_ set.
void PaintImageButton(HDC dc, const WindowLook& look, const forms::Control& c, UINT itemState, const ShownTest& shown);
// A page, box, picture, separator line or the web view's place.
void PaintPanel(HDC dc, const WindowLook& look, const forms::Control& c, const ShownTest& shown);
// The window's own background.
void PaintWindowFill(HDC dc, const RECT& area, const WindowLook& look);
// The one colour that lies beneath a control, for the system's controls that
// ask their parent for a brush (a check box's surround).
COLORREF FillColourBeneath(const WindowLook& look, const forms::Control& c);

// Painting into a bitmap first, shown in one piece: no flicker of the layers.
class BufferedPaint {
public:
    BufferedPaint(HDC target, const RECT& area);
    ~BufferedPaint();
    BufferedPaint(const BufferedPaint&) = delete;
    BufferedPaint& operator=(const BufferedPaint&) = delete;
    HDC dc() const { return memory_; }

private:
    HDC target_;
    RECT area_;
    HDC memory_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
};

} // namespace yc
