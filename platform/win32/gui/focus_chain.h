#pragma once
#include "forms/form.h"

#include <functional>
#include <string>
#include <vector>

namespace yc {

// The order in which Tab goes through a window's controls, as on Linux: the
// layout's listing, with each control of the form's tab order moved to come
// right after the one named before it. Controls that take no focus are in it
// too; Tab passes over them.
std::vector<std::string> FocusChain(const forms::Form& form);

// The one after `from` in `chain` (before it, going `backwards`) for which
// `takes` holds, going round; the first such one when `from` is not in the
// chain; empty when none does.
std::string NextInChain(const std::vector<std::string>& chain, const std::string& from, bool backwards,
                        const std::function<bool(const std::string&)>& takes);

} // namespace yc
