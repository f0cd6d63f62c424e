#include "platform/win32/gui/window_look.h"

#include "platform/win32/gui/shown_text.h"

namespace yc {
namespace {

// What a layout means by the default font: 12-pixel Chinese text in the Song
// face that Windows carries for Chinese.
const forms::Font DefaultFont{.family = "SimSun", .pixelHeight = 12, .weight = 400, .gb2312Charset = true};

// Faces the layouts name in Chinese, by the name Windows knows them by in every
// language.
std::wstring faceName(const std::string& family)
{
    if (family == "宋体")
        return L"SimSun";
    return ShownUtf8(family);
}

const forms::Font& fontFor(const forms::Control& c)
{
    return c.font ? *c.font : DefaultFont;
}

} // namespace

COLORREF ColourOf(const forms::Colour& c)
{
    return RGB(c.red, c.green, c.blue);
}

WindowLook::WindowLook(const forms::Form& form, UINT dpi) : form_(form), dpi_(dpi)
{
    if (!form.icon.empty()) {
        bigIcon_ = PictureIcon(form.icon, GetSystemMetricsForDpi(SM_CXICON, dpi));
        smallIcon_ = PictureIcon(form.icon, GetSystemMetricsForDpi(SM_CXSMICON, dpi));
    }
}

WindowLook::~WindowLook()
{
    for (auto& [key, font] : fonts_)
        DeleteObject(font);
    for (auto& [colour, brush] : brushes_)
        DeleteObject(brush);
    if (bigIcon_)
        DestroyIcon(bigIcon_);
    if (smallIcon_)
        DestroyIcon(smallIcon_);
}

int WindowLook::scaled(int layoutPixels) const
{
    return MulDiv(layoutPixels, static_cast<int>(dpi_), static_cast<int>(LayoutDpi));
}

RECT WindowLook::rectOf(const forms::Control& c) const
{
    return {scaled(c.rect.left), scaled(c.rect.top), scaled(c.rect.left + c.rect.width),
            scaled(c.rect.top + c.rect.height)};
}

SIZE WindowLook::clientSize() const
{
    return {scaled(form_.width), scaled(form_.height)};
}

int WindowLook::pixelHeightOf(const forms::Control& c) const
{
    return scaled(fontFor(c).pixelHeight);
}

HFONT WindowLook::fontOf(const forms::Control& c) const
{
    return fontOf(c, pixelHeightOf(c));
}

HFONT WindowLook::fontOf(const forms::Control& c, int pixelHeight) const
{
    const forms::Font& f = fontFor(c);
    const auto key = std::make_tuple(f.family, pixelHeight, f.weight, f.gb2312Charset);
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    // A negative height asks for the character's height, not the cell's.
    HFONT font = CreateFontW(-pixelHeight, 0, 0, 0, f.weight, FALSE, FALSE, FALSE,
                             f.gb2312Charset ? GB2312_CHARSET : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             faceName(f.family).c_str());
    fonts_.emplace(key, font);
    return font;
}

HBRUSH WindowLook::brushOf(COLORREF colour) const
{
    auto it = brushes_.find(colour);
    if (it == brushes_.end())
        it = brushes_.emplace(colour, CreateSolidBrush(colour)).first;
    return it->second;
}

const PictureBitmap& WindowLook::picture(const std::string& name, int width, int height) const
{
    const auto key = std::make_tuple(name, width, height);
    auto it = pictures_.find(key);
    if (it == pictures_.end())
        it = pictures_.emplace(key, PictureBitmap(PicturePixels(name, width, height))).first;
    return it->second;
}

HICON WindowLook::icon(bool big) const
{
    return big ? bigIcon_ : smallIcon_;
}

} // namespace yc
