#pragma once

#include "game/core/script/ScriptValue.h"
#include "game/script/ScriptArgs.h"

#include <lua5.1/lua.hpp>

#include <string>
#include <vector>

// Arguments and results of the functions that hand values through to an object's own script
// (validations and methods of actors and landforms).
namespace Fenmoor::ScriptArgs {

// The arguments from `first` to the last as script values: booleans, light userdata, numbers
// and texts keep their value; any other type stands as nil in its place.
std::vector<CScriptValue> scriptValues(lua_State* L, int first);
// Pushes a result by its type: boolean, number, text, light userdata, integer; nil otherwise.
void pushScriptResult(lua_State* L, const CScriptValue& value);

} // namespace Fenmoor::ScriptArgs

// The validation and method calls of an object that has a script of its own. `Resolve(L, 1)`
// finds the object from the first argument and gives null for a refused handle.
namespace Fenmoor::ScriptCommand::ObjectScript {

// More results than this are never asked of a method: a count from a script beyond what a
// Lua stack can take would overflow the caller's stack.
inline constexpr int32_t kMaxMethodResults = 200;

// (object, name, values...) -> the validation's verdict; nil for a refused object.
template <auto Resolve> int doValidation(lua_State* L) {
    auto* object = Resolve(L, 1);
    if (object == nullptr) {
        return ScriptArgs::pushNils(L, 1);
    }
    std::u16string name;
    ScriptArgs::text(L, 2, name);
    ScriptArgs::pushFlag(L, object->doValidation(name, ScriptArgs::scriptValues(L, 3)));
    return 1;
}

// (object, count, name, values...) -> exactly `count` results in the order the object hands
// them back; those it did not give are nil (all of them for a refused object).
template <auto Resolve> int callMethod(lua_State* L) {
    auto* object = Resolve(L, 1);
    const int32_t requested = ScriptArgs::integer(L, 2);
    const int32_t count = requested < 0 ? 0 : requested > kMaxMethodResults ? kMaxMethodResults : requested;
    // A bound function may push only a few values unasked; room for the results is made first.
    if (!lua_checkstack(L, count)) {
        return 0;
    }
    if (object == nullptr) {
        return ScriptArgs::pushNils(L, count);
    }
    std::u16string name;
    ScriptArgs::text(L, 3, name);
    const std::vector<CScriptValue> arguments = ScriptArgs::scriptValues(L, 4);
    lua_settop(L, 0);
    const auto results = object->callMethod(name, arguments, count);
    for (int32_t i = 0; i < count; ++i) {
        if (static_cast<size_t>(i) < results.size()) {
            ScriptArgs::pushScriptResult(L, results[static_cast<size_t>(i)]);
        } else {
            lua_pushnil(L);
        }
    }
    return count;
}

} // namespace Fenmoor::ScriptCommand::ObjectScript
