/*
 * Builds a fixed palette from a table of 0xAARRGGBB colours, one row for each role. LightPalette
 * copies each row into three colour groups, giving active and inactive windows the same colour so
 * that losing the focus changes nothing. Roles without a row keep what a default-constructed
 * QPalette gives them.
 */
#include "platform/qt/light_palette.h"

#include <QColor>

namespace yc {
namespace {

struct RoleColours {
    QPalette::ColorRole role;
    QRgb enabled;  // active and inactive windows alike
    QRgb disabled;
};

constexpr RoleColours Colours[] = {
    {QPalette::WindowText, 0xff000000, 0xffbebebe},      {QPalette::Button, 0xffefefef, 0xffefefef},
    {QPalette::Light, 0xffffffff, 0xffffffff},           {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
    {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},            {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
    {QPalette::Text, 0xff000000, 0xffbebebe},            {QPalette::BrightText, 0xffffffff, 0xffffffff},
    {QPalette::ButtonText, 0xff000000, 0xffbebebe},      {QPalette::Base, 0xffffffff, 0xffefefef},
    {QPalette::Window, 0xffefefef, 0xffefefef},          {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
    {QPalette::Highlight, 0xff308cc6, 0xff919191},       {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
    {QPalette::Link, 0xff0000ff, 0xff0000ff},            {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
    {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},   {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
    {QPalette::ToolTipText, 0xff000000, 0xff000000},     {QPalette::PlaceholderText, 0x80000000, 0x80000000},
};

} // namespace

QPalette LightPalette()
{
    QPalette palette;
    for (const RoleColours& c : Colours) {
        // fromRgba keeps the alpha byte, which PlaceholderText needs: 0x80000000 is black at about
        // half opacity, and QColor's constructor from a QRgb would make it opaque.
        palette.setColor(QPalette::Active, c.role, QColor::fromRgba(c.enabled));
        palette.setColor(QPalette::Inactive, c.role, QColor::fromRgba(c.enabled));
        palette.setColor(QPalette::Disabled, c.role, QColor::fromRgba(c.disabled));
    }
    return palette;
}

} // namespace yc
