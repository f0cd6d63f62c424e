#pragma once
#include "forms/form.h"
#include "platform/win32/gui/window_look.h"

#include <windows.h>

#include <string>
#include <vector>

namespace yc {

struct LaidOutLine {
    std::wstring text;
    int left = 0;
    int baseline = 0;
};

struct LaidOutLines {
    HFONT font = nullptr;  // the look's; not to be deleted
    std::vector<LaidOutLine> lines;
};

// A label's caption set in lines within `box`: "\r\n" starts a paragraph, and a
// label that wraps breaks its paragraphs at the box's width, between words or
// between Chinese characters. Lines lie a quarter of the character height apart;
// a text that would run past the bottom is set closer, down to no gap, and only
// then in a smaller face. The bottom row stays free, as beneath a single line.
LaidOutLines LayOutLabel(HDC dc, const WindowLook& look, const forms::Control& c, const std::wstring& caption,
                         const RECT& box);

} // namespace yc
