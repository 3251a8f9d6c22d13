#pragma once

#include <lua5.1/lua.hpp>

namespace Fenmoor {

// Builds the scripts' table "Fade" (the identifier table Types; functions start, isFinished,
// setRange and setFadeColor, which drive the script host's screen fade) and stores it under
// "Fade" into the table on the top of the stack (the table "Game"). Without a fade the
// functions do nothing and isFinished answers true. Leaves the stack as it was.
void registerFadeTable(lua_State* L);

} // namespace Fenmoor
