#pragma once
#include <string_view>

namespace yc::forms {

// The SVG text of the picture that layouts name (Control::picture, Form::icon),
// or an empty view when there is no picture of that name.
std::string_view pictureSvg(std::string_view name);

} // namespace yc::forms
