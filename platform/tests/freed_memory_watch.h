#pragma once
// Looks into every block given back to the heap while a watch runs. Its source
// replaces the global allocation functions, so it belongs in an executable of
// its own (the sanitizers' own replacements would not allow it either).
#include <functional>
#include <string_view>

namespace yc::testing_support {

// How many blocks freed while `work` ran still held `secret`.
int FreedHolding(std::string_view secret, const std::function<void()>& work);

} // namespace yc::testing_support
