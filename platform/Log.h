#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Tavrin::Platform {

enum class LogCategory { Debug, Error, Script };

// The one log sink. Debug lines reach stderr only when TAVRIN_DEBUG=1; errors and script
// errors always do. A capture installed by a test sees every line of every category.
void writeLog(LogCategory category, std::string_view utf8Text);

using LogCapture = std::function<void(LogCategory, const std::string&)>;
// Installs a capture (an empty function removes it). Returns the previous one.
LogCapture setLogCapture(LogCapture capture);

} // namespace Tavrin::Platform
