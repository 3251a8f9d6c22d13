#pragma once

#include "game/ui/event/CommandBase.h"

#include <memory>
#include <string>

namespace Fenmoor::Event::Command {

// A new command of the category and name (exact and case-sensitive): "System" "DeletePage",
// "Debug" "DebugPrint", "ScreenEffect" "FadeScreen". Empty for any other pair.
std::shared_ptr<CCommandBase> createCommand(const std::u16string& category, const std::u16string& name);

} // namespace Fenmoor::Event::Command
