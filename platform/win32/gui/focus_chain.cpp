#include "platform/win32/gui/focus_chain.h"

#include <algorithm>

namespace yc {

std::vector<std::string> FocusChain(const forms::Form& form)
{
    std::vector<std::string> chain;
    for (const forms::Control& c : form.controls)
        chain.push_back(c.name);
    for (std::size_t i = 1; i < form.tabOrder.size(); ++i) {
        auto moved = std::ranges::find(chain, form.tabOrder[i]);
        if (moved == chain.end() || std::ranges::find(chain, form.tabOrder[i - 1]) == chain.end())
            continue;
        chain.erase(moved);
        chain.insert(std::next(std::ranges::find(chain, form.tabOrder[i - 1])), form.tabOrder[i]);
    }
    return chain;
}

std::string NextInChain(const std::vector<std::string>& chain, const std::string& from, bool backwards,
                        const std::function<bool(const std::string&)>& takes)
{
    const std::size_t count = chain.size();
    const auto at = std::ranges::find(chain, from);
    // Not in the chain: as though from just before the first (or after the last).
    const std::size_t start = at != chain.end() ? static_cast<std::size_t>(at - chain.begin()) : (backwards ? 0 : count - 1);
    for (std::size_t step = 1; step <= count; ++step) {
        const std::size_t i = backwards ? (start + count - step % count) % count : (start + step) % count;
        if (takes(chain[i]))
            return chain[i];
    }
    return {};
}

} // namespace yc
