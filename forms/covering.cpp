/*
 * Works out from a layout alone whether a control is wholly hidden by another. LiesCovered climbs
 * from the control towards the window and at each level tests the later siblings with IsOpaque,
 * the caller's `shown` and contains.
 */
#include "forms/covering.h"

#include <algorithm>

namespace yc::forms {
namespace {

bool contains(const Rect& outer, const Rect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
}

} // namespace

bool IsOpaque(const Control& c)
{
    return c.kind == Kind::Page || c.kind == Kind::Separator || c.kind == Kind::WebView || c.background ||
           !c.backgroundPicture.empty();
}

bool LiesCovered(const Form& form, const std::string& control, const std::function<bool(const std::string&)>& shown)
{
    const Control* target = form.find(control);
    if (!target || target->kind == Kind::OpenDialog || target->kind == Kind::SaveDialog)
        return false;
    // The target's rectangle in the coordinates of the level being looked at.
    Rect area = target->rect;
    for (const Control* branch = target; branch;) {
        // Siblings listed after the branch lie above it.
        const auto at = std::find_if(form.controls.begin(), form.controls.end(),
                                     [&](const Control& c) { return &c == branch; });
        for (auto above = std::next(at); above != form.controls.end(); ++above)
            if (above->parent == branch->parent && IsOpaque(*above) && shown(above->name) &&
                contains(above->rect, area))
                return true;
        if (branch->parent.empty())
            break;
        branch = form.find(branch->parent);
        if (branch) {
            // Moves the area into the coordinates in which the parent's own siblings are placed.
            // The button 加密 at 61, 319 on a page at 1, 70 becomes 62, 389, which 主选项2窗口 (0, 70,
            // 606, 486) contains when shown.
            area.left += branch->rect.left;
            area.top += branch->rect.top;
        }
    }
    return false;
}

} // namespace yc::forms
