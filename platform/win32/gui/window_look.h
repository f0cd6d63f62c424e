#pragma once
#include "forms/form.h"
#include "platform/win32/gui/picture_bitmaps.h"

#include <windows.h>

#include <map>
#include <string>
#include <tuple>

namespace yc {

// A layout's pixels are those of a screen at 96 dots per inch.
constexpr UINT LayoutDpi = 96;

// What one window draws with at one resolution: the layout's rectangles scaled
// to it, the fonts, brushes and pictures at that size. Made again when the
// window moves to a screen of another resolution. GUI thread only.
class WindowLook {
public:
    WindowLook(const forms::Form& form, UINT dpi);
    ~WindowLook();
    WindowLook(const WindowLook&) = delete;
    WindowLook& operator=(const WindowLook&) = delete;

    const forms::Form& form() const { return form_; }
    UINT dpi() const { return dpi_; }
    int scaled(int layoutPixels) const;
    // The control's rectangle in its parent's client area; edges are scaled, so
    // controls that meet in the layout meet on screen.
    RECT rectOf(const forms::Control& c) const;
    // The window's client size.
    SIZE clientSize() const;

    // The layout's font for the control, or the default font.
    HFONT fontOf(const forms::Control& c) const;
    // The same face at another height in pixels, for text set smaller to fit.
    HFONT fontOf(const forms::Control& c, int pixelHeight) const;
    int pixelHeightOf(const forms::Control& c) const;
    HBRUSH brushOf(COLORREF colour) const;
    // The picture drawn at that size, or an empty one.
    const PictureBitmap& picture(const std::string& name, int width, int height) const;
    // The window's icon at the size the system shows it (big or small).
    HICON icon(bool big) const;

private:
    const forms::Form& form_;
    UINT dpi_;
    mutable std::map<std::tuple<std::string, int, int, bool>, HFONT> fonts_;
    mutable std::map<COLORREF, HBRUSH> brushes_;
    mutable std::map<std::tuple<std::string, int, int>, PictureBitmap> pictures_;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
};

COLORREF ColourOf(const forms::Colour& c);

} // namespace yc
