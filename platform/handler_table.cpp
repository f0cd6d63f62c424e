/*
 * Keeps one handler for each window, control and event; registering the same three again replaces
 * the earlier handler.
 */
#include "platform/gui_runtime.h"

namespace yc {

void HandlerTable::On(const ControlRef& ref, Event event, Handler handler)
{
    handlers_[{ref.window, ref.control, event}] = std::move(handler);
}

const Handler* HandlerTable::Find(const ControlRef& ref, Event event) const
{
    auto it = handlers_.find({ref.window, ref.control, event});
    return it == handlers_.end() ? nullptr : &it->second;
}

} // namespace yc
