#pragma once
#include "forms/form.h"

#include <functional>
#include <string>

namespace yc::forms {

// Whether the control paints all of its rectangle, hiding whatever lies beneath.
bool IsOpaque(const Control& c);

// Whether `control` lies wholly beneath a shown opaque control stacked above it,
// so that no one can see it whatever its own visibility: such a control must take
// no input either. `shown` tells whether a control is set to be shown (its own
// setting; a hidden parent hides its children anyway).
bool LiesCovered(const Form& form, const std::string& control, const std::function<bool(const std::string&)>& shown);

} // namespace yc::forms
