#pragma once
#include "platform/win32/gui/area_resample.h"

#include <windows.h>

#include <string_view>

namespace yc {

// The forms' picture `name` at `width` x `height` pixels on screen; empty when
// there is no picture of that name. Needs COM on the calling thread.
Pixels PicturePixels(std::string_view name, int width, int height);

// A picture ready to draw: a 32-bit premultiplied DIB section of its own.
class PictureBitmap {
public:
    PictureBitmap() = default;
    explicit PictureBitmap(const Pixels& pixels);
    ~PictureBitmap();
    PictureBitmap(PictureBitmap&& other) noexcept;
    PictureBitmap& operator=(PictureBitmap&& other) noexcept;
    PictureBitmap(const PictureBitmap&) = delete;
    PictureBitmap& operator=(const PictureBitmap&) = delete;

    explicit operator bool() const { return bitmap_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    HBITMAP handle() const { return bitmap_; }
    // Over what `dc` holds at (x, y); `opacity` 255 is the picture as it is.
    void drawOn(HDC dc, int x, int y, BYTE opacity = 255) const;

private:
    HBITMAP bitmap_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// The picture as an icon of `size` x `size` pixels; null when there is none.
// The caller destroys it.
HICON PictureIcon(std::string_view name, int size);

} // namespace yc
