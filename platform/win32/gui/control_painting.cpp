/*
 * Paints a form's controls with GDI, each in coordinates whose origin is its own top left corner.
 * A control that does not cover itself first gets what lies beneath it repainted: the fills of its
 * parents, up to the nearest opaque one or the window, and the siblings listed before it. Its own
 * fill and content follow on top. BufferedPaint gathers drawing in a memory bitmap and copies it
 * to the target in one go when destroyed.
 */
#include "platform/win32/gui/control_painting.h"

#include "forms/covering.h"
#include "platform/win32/gui/label_lines.h"

#include <algorithm>

namespace yc {
namespace {

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF SeparatorGrey = RGB(160, 160, 160);
constexpr COLORREF Black = RGB(0, 0, 0);
// A disabled picture button shows at this share of its strength.
constexpr BYTE FadedOpacity = 115;

int widthOf(const RECT& r) { return r.right - r.left; }
int heightOf(const RECT& r) { return r.bottom - r.top; }

// The colour the control paints all of itself in, when it has one.
std::optional<COLORREF> solidFillOf(const forms::Control& c)
{
    // A background set on the control wins over the colour of its kind.
    if (c.background)
        return ColourOf(*c.background);
    switch (c.kind) {
    case forms::Kind::Page:
    case forms::Kind::WebView: return White;
    case forms::Kind::Separator: return SeparatorGrey;
    default: return std::nullopt;
    }
}

// Paints what the control draws beneath its content, with its top left corner
// at `origin`: its fill, or a group box's frame.
void paintFill(HDC dc, const WindowLook& look, const forms::Control& c, POINT origin)
{
    // Only the size is used from this rectangle; the place comes from `origin`, as the caller may
    // be painting in another control's coordinates.
    const RECT own = look.rectOf(c);
    RECT at{origin.x, origin.y, origin.x + widthOf(own), origin.y + heightOf(own)};
    if (const std::optional<COLORREF> colour = solidFillOf(c))
        FillRect(dc, &at, look.brushOf(*colour));
    if (!c.backgroundPicture.empty())
        look.picture(c.backgroundPicture, widthOf(own), heightOf(own)).drawOn(dc, at.left, at.top);
    if (c.kind == forms::Kind::GroupBox)
        DrawEdge(dc, &at, EDGE_ETCHED, BF_RECT);
}

// A group box is let in by its kind, opaque or not, since its frame shows behind controls drawn
// over it.
bool paintsBeneath(const forms::Control& c)
{
    return forms::IsOpaque(c) || c.kind == forms::Kind::GroupBox;
}

COLORREF windowFillOf(const forms::Form& form)
{
    return form.background ? ColourOf(*form.background) : GetSysColor(COLOR_BTNFACE);
}

// What lies beneath `c`, painted with c's parent's client origin at `parentOrigin`.
void paintBeneath(HDC dc, const WindowLook& look, const forms::Control& c, POINT parentOrigin, const ShownTest& shown)
{
    const forms::Form& form = look.form();
    if (const forms::Control* parent = c.parent.empty() ? nullptr : form.find(c.parent)) {
        const RECT parentRect = look.rectOf(*parent);
        // An opaque parent hides all that is beneath it, so the climb stops there. Otherwise the
        // origin moves out by the parent's place: for a label at (10, 20) in a panel at (100, 50),
        // it goes from (-10, -20) to (-110, -70).
        if (!forms::IsOpaque(*parent))
            paintBeneath(dc, look, *parent, {parentOrigin.x - parentRect.left, parentOrigin.y - parentRect.top},
                         shown);
        paintFill(dc, look, *parent, parentOrigin);
    } else {
        // The window's fill is one colour, so the clip box is filled without regard to any origin.
        RECT all;
        GetClipBox(dc, &all);
        FillRect(dc, &all, look.brushOf(windowFillOf(form)));
    }
    // The list's order is the stacking order: what comes before `c` lies beneath it. The end is
    // found by address, so `c` must be the form's own element; with a copy, later siblings would
    // be painted too.
    for (const forms::Control& sibling : form.controls) {
        if (&sibling == &c)
            break;
        if (sibling.parent == c.parent && paintsBeneath(sibling) && shown(sibling.name)) {
            const RECT r = look.rectOf(sibling);
            paintFill(dc, look, sibling, {parentOrigin.x + r.left, parentOrigin.y + r.top});
        }
    }
}

void paintBackdrop(HDC dc, const WindowLook& look, const forms::Control& c, const ShownTest& shown)
{
    const RECT own = look.rectOf(c);
    // The parent's origin as seen from the control: one placed at (10, 20) has it at (-10, -20).
    paintBeneath(dc, look, c, {-own.left, -own.top}, shown);
}

} // namespace

void PaintLabel(HDC dc, const WindowLook& look, const forms::Control& c, const std::wstring& caption, bool enabled,
                const ShownTest& shown)
{
    const RECT own = look.rectOf(c);
    const RECT box{0, 0, widthOf(own), heightOf(own)};
    if (!forms::IsOpaque(c))
        paintBackdrop(dc, look, c, shown);
    paintFill(dc, look, c, {0, 0});
    // Laid out before drawing, because the lines carry the font to select and the baselines to
    // draw on.
    const LaidOutLines lines = LayOutLabel(dc, look, c, caption, box);
    SetBkMode(dc, TRANSPARENT);
    // Being disabled outweighs the control's own text colour.
    SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT) : c.textColour ? ColourOf(*c.textColour) : Black);
    // Makes TextOutW take its point as the left end of the baseline, which is what the laid out
    // lines give; with the default alignment the text would sit lower.
    SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    HGDIOBJ previous = SelectObject(dc, lines.font);
    for (const LaidOutLine& line : lines.lines)
        TextOutW(dc, line.left, line.baseline, line.text.c_str(), static_cast<int>(line.text.size()));
    SelectObject(dc, previous);
}

void PaintImageButton(HDC dc, const WindowLook& look, const forms::Control& c, UINT itemState, const ShownTest& shown)
{
    const RECT own = look.rectOf(c);
    // Painted whatever the picture covers: a faded picture lets it through, and a pressed one
    // uncovers a strip at the top and left.
    paintBackdrop(dc, look, c, shown);
    // A pressed button shows its picture one pixel further right and down.
    const int sink = (itemState & ODS_SELECTED) ? 1 : 0;
    look.picture(c.picture, widthOf(own), heightOf(own))
        .drawOn(dc, sink, sink, (itemState & ODS_DISABLED) ? FadedOpacity : 255);
    if (itemState & ODS_FOCUS) {
        const RECT box{0, 0, widthOf(own), heightOf(own)};
        // Drawn last and once a painting, since it inverts what is there and a second call would
        // erase it.
        DrawFocusRect(dc, &box);
    }
}

void PaintPanel(HDC dc, const WindowLook& look, const forms::Control& c, const ShownTest& shown)
{
    const RECT own = look.rectOf(c);
    if (!forms::IsOpaque(c))
        paintBackdrop(dc, look, c, shown);
    paintFill(dc, look, c, {0, 0});
    if (!c.picture.empty())
        look.picture(c.picture, widthOf(own), heightOf(own)).drawOn(dc, 0, 0);
}

void PaintWindowFill(HDC dc, const RECT& area, const WindowLook& look)
{
    FillRect(dc, &area, look.brushOf(windowFillOf(look.form())));
}

COLORREF FillColourBeneath(const WindowLook& look, const forms::Control& c)
{
    // Takes the nearest ancestor with a solid colour. One with only a background picture is passed
    // over, and siblings are not considered.
    for (const forms::Control* at = look.form().find(c.parent); at; at = look.form().find(at->parent))
        if (const std::optional<COLORREF> colour = solidFillOf(*at))
            return *colour;
    return windowFillOf(look.form());
}

// The bitmap is made to match `target`, because a new memory DC holds a monochrome bitmap and one
// matched to it would have no colours. An empty area still gets one pixel each way. `previous_`
// depends on both handles, so they must be declared before it.
BufferedPaint::BufferedPaint(HDC target, const RECT& area)
    : target_(target), area_(area), memory_(CreateCompatibleDC(target)),
      bitmap_(CreateCompatibleBitmap(target, std::max(1, widthOf(area)), std::max(1, heightOf(area)))),
      previous_(SelectObject(memory_, bitmap_))
{
    // Lets callers draw in the target's coordinates: with the area at (30, 40), the point (35, 42)
    // lands at (5, 2) in the bitmap.
    SetViewportOrgEx(memory_, -area.left, -area.top, nullptr);
}

BufferedPaint::~BufferedPaint()
{
    // BitBlt reads its source point through this origin, so the shift is undone before copying
    // from (0, 0).
    SetViewportOrgEx(memory_, 0, 0, nullptr);
    BitBlt(target_, area_.left, area_.top, widthOf(area_), heightOf(area_), memory_, 0, 0, SRCCOPY);
    // The bitmap must leave the DC first, as GDI does not delete one that is still selected.
    SelectObject(memory_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(memory_);
}

} // namespace yc
