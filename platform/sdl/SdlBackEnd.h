#pragma once

#include "platform/SdlModule.h"

#include <string_view>

namespace Tavrin::Platform::Sdl {

// The SDL back end as the platform's services reach it (SdlModule.h). The module exports it;
// a program that links this library instead (the tests of the SDL back end) selects it with
// selectLinkedBackend.
const SdlBackEnd& backEnd();

// Installs the linked back end and selects Backend::Sdl.
void selectLinkedBackend();

void showSdlMessageBox(std::string_view text, std::string_view caption);

} // namespace Tavrin::Platform::Sdl
