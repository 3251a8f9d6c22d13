#pragma once

#include <lua5.1/lua.hpp>

#include <cstddef>
#include <string_view>

namespace Fenmoor::Record {

// Builds the scripts' table "Record" (identifier tables RecordTypes, UnlockTypes and CODTypes;
// functions unlock, setCauseOfDeath, getRecordName, isUnlock and numUnlock) and stores it under
// "Record" into the table on the top of the stack (the table "Game"). The functions read the
// unlock bits of the script host's record manager; without one nothing reads as unlocked.
// Leaves the stack as it was.
void registerRecordTable(lua_State* L);

// The longest start of the UTF-8 text that has at most `maxBytes` bytes and ends on a
// character boundary (the form in which record names reach the scripts).
std::string_view cutUtf8(std::string_view text, size_t maxBytes);

} // namespace Fenmoor::Record
