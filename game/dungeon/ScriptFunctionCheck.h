#pragma once

#include <string>
#include <vector>

namespace Fenmoor {
class CScriptController;
}

namespace Fenmoor::Dungeon {

// Whether the controller's state holds a function at the path of names (globals first, then
// each table in turn). The dungeon's script callbacks are optional: a script that leaves one
// out is not called.
bool hasScriptFunction(const CScriptController* controller, const std::vector<std::string>& path);

} // namespace Fenmoor::Dungeon
