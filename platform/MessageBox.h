#pragma once

#include <string_view>

namespace Tavrin::Platform {

// Shows a modal message (UTF-8). The text always goes to stderr as well; an SDL message box
// appears only with the SDL back end and a real display, so a headless run never blocks.
void showMessageBox(std::string_view text, std::string_view caption);

// The same box for a caller that has written the text to stderr itself: only the box, so that
// the text is not written twice.
void showMessageWindow(std::string_view text, std::string_view caption);

} // namespace Tavrin::Platform
