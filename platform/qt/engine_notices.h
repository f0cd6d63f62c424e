#pragma once

namespace yc {

// Qt WebEngine, which the program loads after its first paint on purpose (see
// web_engine_module.cpp), says on every start that it was loaded late, and
// reports how it was set up: some thirty lines on standard error that tell a
// user nothing. From this call on, those are kept back; every other message of
// Qt is written as Qt writes it. Call once, before the QtApplication.
void KeepBackEngineNotices();

} // namespace yc
