/*
 * Copies values between a Lua stack and CScriptValue in both directions, leaving the arguments it
 * reads on the stack and adding one value for each result.
 */
#include "game/script/ScriptValueArgs.h"

#include "game/script/ScriptArgs.h"

#include <string>

namespace Fenmoor::ScriptArgs {

// The arguments from `first` to the last as script values: booleans, light userdata, numbers
// and texts keep their value; any other type stands as nil in its place.
std::vector<CScriptValue> scriptValues(lua_State* L, int first) {
    std::vector<CScriptValue> values;
    const int last = lua_gettop(L);
    // With five arguments and `first` = 4, indexes 4 and 5 give two values; with only three
    // arguments the loop does not run and the list is empty.
    for (int index = first; index <= last; ++index) {
        // The switch goes by the actual type, so the text "12" stays a text and is not turned into
        // a number.
        switch (lua_type(L, index)) {
        case LUA_TBOOLEAN:
            values.emplace_back(lua_toboolean(L, index) != 0);
            break;
        case LUA_TLIGHTUSERDATA:
            values.emplace_back(lua_touserdata(L, index));
            break;
        case LUA_TNUMBER:
            values.emplace_back(static_cast<double>(lua_tonumber(L, index)));
            break;
        case LUA_TSTRING:
            // The text is copied because callMethod clears the Lua stack before it uses these
            // values.
            values.emplace_back(std::string(narrowText(L, index)));
            break;
        default:
            values.emplace_back();
            break;
        }
    }
    return values;
}

// Even an empty value pushes something, which callMethod needs to return exactly the count it
// promised.
void pushScriptResult(lua_State* L, const CScriptValue& value) {
    switch (value.getType()) {
    case ScriptValueType::Boolean:
        pushFlag(L, value.getBoolean());
        break;
    case ScriptValueType::Number:
        pushNumber(L, value.getNumber());
        break;
    case ScriptValueType::String:
        pushNarrowText(L, value.getString());
        break;
    case ScriptValueType::LightUserdata:
        pushHandle(L, value.getPointer());
        break;
    case ScriptValueType::Integer:
        pushInteger(L, value.getInteger());
        break;
    default:
        lua_pushnil(L);
        break;
    }
}

} // namespace Fenmoor::ScriptArgs
