#include "forms/pictures.h"

#include <utility>

namespace yc::forms {
namespace {

// Generated from forms/pictures/*.svg: {name, svg text} pairs.
constexpr std::pair<std::string_view, std::string_view> Pictures[] = {
#include "forms/pictures_data.inc"
};

} // namespace

std::string_view pictureSvg(std::string_view name)
{
    for (const auto& [pictureName, svg] : Pictures)
        if (pictureName == name)
            return svg;
    return {};
}

} // namespace yc::forms
