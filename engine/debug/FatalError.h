#pragma once

#include <string_view>

namespace Tavrin::DebugTool {

// Shows where the program failed ("File = ...", "Line = ...") in a message box, asks every
// thread to end and aborts the process. Never returns.
[[noreturn]] void reportFatalError(std::string_view sourceFile, int line);

} // namespace Tavrin::DebugTool
