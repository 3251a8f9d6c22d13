#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Tavrin::Platform {

enum class LogCategory { Debug, Error, Script };

// The one log sink. Debug lines reach stderr only when TAVRIN_DEBUG=1; errors and script
// errors always do, unless the capture has shown them itself. A capture installed by a test
// sees every line of every category.
void writeLog(LogCategory category, std::string_view utf8Text);

// Sees each line before it goes to stderr; true when it has shown the line in its own words (a
// tool that repeats a line with its own prefix), which then does not reach stderr a second time.
using LogCapture = std::function<bool(LogCategory, const std::string&)>;
// Installs a capture (an empty function removes it). Returns the previous one.
LogCapture setLogCapture(LogCapture capture);

} // namespace Tavrin::Platform
