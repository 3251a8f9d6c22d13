/*
 * Looks a global up in the controller's Lua state and reports a script error when it is not a
 * function. Without a state it returns false and reports nothing.
 */
#include "game/core/script/RequiredFunction.h"

#include "engine/system/Text.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptError.h"

#include <lua5.1/lua.hpp>

#include <string>

namespace Fenmoor {

bool hasRequiredFunction(CScriptController& controller, const char* name) {
    lua_State* L = controller.getLuaState();
    if (L == nullptr) {
        return false;
    }
    lua_getglobal(L, name);
    const bool present = lua_isfunction(L, -1);
    // Popped before the branch, so both outcomes leave the stack balanced.
    lua_pop(L, 1);
    if (!present) {
        std::string script;
        Tavrin::Utility::toAnsiString(controller.getScriptPath(), script);
        reportScriptError({script + ": the function \"" + name + "\" is not defined", std::string()});
    }
    return present;
}

} // namespace Fenmoor
