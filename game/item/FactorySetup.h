#pragma once

#include <lua5.1/lua.hpp>

#include <string>

namespace Fenmoor::Item {

// The set-up script of a factory: loaded with its chunk buffer, given the tables Game and Item,
// the callback registered as the global `callbackName` holding the factory, the chunk run and
// the required `setup(factory)` called. False when the script cannot be loaded or run, a table
// cannot be added or `setup` is missing (a script error naming the script and the function).
// The callback exists only in this state, which ends before the function returns.
bool runFactorySetup(const std::u16string& script, void* factory, const char* callbackName,
                     lua_CFunction callback);

// Inside a callback: the factory whose set-up is running. A call whose argument 1 is not that
// factory is ignored with a debug line naming the callback: null.
void* factoryOfCall(lua_State* L, const char16_t* callbackName);

// Argument 3 of a callback, a directory as UTF-8 text; false (with a debug line) when it is not
// valid UTF-8.
bool readDirectoryArgument(lua_State* L, const char16_t* callbackName, std::u16string& directory);

} // namespace Fenmoor::Item
