#include "platform/win32/gui/label_lines.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace yc {
namespace {

// A Chinese character's ink reaches about 0.86 of its size above the baseline:
// with the baseline there, each line's ink starts at the line's top.
constexpr double InkAboveBaseline = 0.86;
constexpr double LinePitch = 1.25;
constexpr int SmallestPixelHeight = 9;

std::vector<std::wstring> paragraphsOf(const std::wstring& caption)
{
    std::vector<std::wstring> paragraphs(1);
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == L'\r' && i + 1 < caption.size() && caption[i + 1] == L'\n')
            continue;
        if (caption[i] == L'\n')
            paragraphs.emplace_back();
        else
            paragraphs.back() += caption[i];
    }
    return paragraphs;
}

bool inLatinWord(wchar_t c)
{
    return c < 0x80 && std::iswalnum(c);
}

// Where a line that holds at most `fit` characters of `text` ends: between two
// characters not both of one Latin word when there is such a place, and never
// inside a surrogate pair.
std::size_t breakAt(const std::wstring& text, std::size_t fit)
{
    std::size_t at = std::clamp<std::size_t>(fit, 1, text.size());
    if (at < text.size() && text[at] >= 0xDC00 && text[at] <= 0xDFFF && at > 1)
        --at;
    for (std::size_t back = at; back > 0 && at < text.size(); --back)
        if (!(inLatinWord(text[back - 1]) && inLatinWord(text[back])))
            return back;
    return at;
}

std::vector<std::wstring> wrapped(HDC dc, const std::vector<std::wstring>& paragraphs, int width)
{
    std::vector<std::wstring> lines;
    for (const std::wstring& paragraph : paragraphs) {
        std::wstring rest = paragraph;
        do {
            int fit = 0;
            SIZE extent{};
            GetTextExtentExPointW(dc, rest.c_str(), static_cast<int>(rest.size()), std::max(width, 1), &fit, nullptr,
                                  &extent);
            const std::size_t at = static_cast<std::size_t>(fit) >= rest.size() ? rest.size()
                                                                                : breakAt(rest, static_cast<std::size_t>(fit));
            lines.push_back(rest.substr(0, at));
            // The blank where a line breaks goes with the break.
            rest.erase(0, at < rest.size() && rest[at] == L' ' ? at + 1 : at);
        } while (!rest.empty());
    }
    return lines;
}

int widthOf(HDC dc, const std::wstring& line)
{
    SIZE extent{};
    GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &extent);
    return extent.cx;
}

} // namespace

LaidOutLines LayOutLabel(HDC dc, const WindowLook& look, const forms::Control& c, const std::wstring& caption,
                         const RECT& box)
{
    const int width = box.right - box.left;
    const int room = box.bottom - box.top - 1;
    const int smallest = look.scaled(SmallestPixelHeight);
    const std::vector<std::wstring> paragraphs = paragraphsOf(caption);
    int pixelHeight = look.pixelHeightOf(c);
    LaidOutLines laidOut;
    std::vector<std::wstring> lines;
    HGDIOBJ previous = nullptr;
    for (;;) {
        laidOut.font = look.fontOf(c, pixelHeight);
        HGDIOBJ selected = SelectObject(dc, laidOut.font);
        if (!previous)
            previous = selected;
        lines = c.wordWrap ? wrapped(dc, paragraphs, width) : paragraphs;
        if (static_cast<int>(lines.size()) * pixelHeight <= room || pixelHeight <= smallest)
            break;
        --pixelHeight;
    }
    const int count = std::max<int>(1, static_cast<int>(lines.size()));
    const double pitch =
        count == 1 ? pixelHeight : std::min(pixelHeight * LinePitch, double(room - pixelHeight) / (count - 1));
    const double block = pitch * (count - 1) + pixelHeight;
    const bool fromTop = c.wordWrap && c.align != forms::Align::Centre;
    const double top = fromTop ? 0 : (room - block) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int left = c.align == forms::Align::Centre ? (width - widthOf(dc, lines[i])) / 2 : 0;
        const int baseline = static_cast<int>(std::lround(top + pitch * static_cast<double>(i) + pixelHeight * InkAboveBaseline));
        laidOut.lines.push_back({std::move(lines[i]), box.left + left, box.top + baseline});
    }
    SelectObject(dc, previous);
    return laidOut;
}

} // namespace yc
