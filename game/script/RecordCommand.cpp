#include "game/script/RecordCommand.h"

#include "engine/system/Text.h"
#include "game/data/record/RecordManager.h"
#include "game/data/record/RecordTable.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"
#include "game/script/ScriptTable.h"

#include <cstring>
#include <string>

namespace Fenmoor::Record {

namespace {

namespace Args = ScriptArgs;

// A record name crosses to Lua as UTF-8 of at most this many bytes.
constexpr size_t kNameBytes = 255;

RecordManager* recordManager() {
    return getScriptHost()->getRecordManager();
}

// The record id of argument 1; -1 for a value that is no record.
int32_t recordIdArgument(lua_State* L) {
    const int32_t id = Args::integer(L, 1);
    return id >= 0 && static_cast<uint32_t>(id) < kRecordCount ? id : -1;
}

// The name as UTF-8 cut to kNameBytes, written to `out` (kNameBytes bytes); returns its length.
size_t nameAsUtf8(const char16_t* name, char* out) {
    std::string narrow;
    if (!Tavrin::Utility::toAnsiString(name, narrow)) {
        return 0;
    }
    const std::string_view cut = cutUtf8(narrow, kNameBytes);
    std::memcpy(out, cut.data(), cut.size());
    return cut.size();
}

// Records are not unlocked by play: the event goes to the record manager, which does nothing.
int unlock(lua_State* L) {
    if (RecordManager* manager = recordManager()) {
        manager->unlock(Args::integer(L, 1), nullptr);
    }
    return 0;
}

int setCauseOfDeath(lua_State*) {
    return 0;
}

int getRecordName(lua_State* L) {
    const int32_t id = recordIdArgument(L);
    if (id < 0) {
        lua_pushnil(L);
        Args::pushFlag(L, false);
        return 2;
    }
    const RecordDefinition& record = getRecordTable()[static_cast<size_t>(id)];
    // The text waits in a plain buffer, so nothing with a destructor is alive while Lua copies it.
    char buffer[kNameBytes];
    const size_t length = nameAsUtf8(record.name, buffer);
    Args::pushNarrowText(L, std::string_view(buffer, length));
    Args::pushFlag(L, record.hidden);
    return 2;
}

int isUnlock(lua_State* L) {
    const int32_t id = recordIdArgument(L);
    RecordManager* manager = recordManager();
    Args::pushFlag(L, id >= 0 && manager != nullptr && manager->isUnlock(id));
    return 1;
}

int numUnlock(lua_State* L) {
    RecordManager* manager = recordManager();
    Args::pushInteger(L, manager != nullptr ? static_cast<int32_t>(manager->numUnlock()) : 0);
    return 1;
}

template <typename Names> void setIdentifierTable(lua_State* L, const char* key, const Names& names) {
    lua_createtable(L, 0, static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        Args::pushInteger(L, static_cast<int32_t>(i));
        lua_setfield(L, -2, names[i]);
    }
    lua_setfield(L, -2, key);
}

void setRecordTypes(lua_State* L) {
    lua_createtable(L, 0, static_cast<int>(kRecordCount));
    for (uint32_t id = 0; id < kRecordCount; ++id) {
        Args::pushInteger(L, static_cast<int32_t>(id));
        lua_setfield(L, -2, getRecordTable()[id].identifier);
    }
    lua_setfield(L, -2, "RecordTypes");
}

void setUnlockTypes(lua_State* L) {
    setIdentifierTable(L, "UnlockTypes", getUnlockTypeNames());
}

void setCauseOfDeathTypes(lua_State* L) {
    setIdentifierTable(L, "CODTypes", getCauseOfDeathTypes());
}

constexpr ScriptTableEntry kRecordTable[] = {
    scriptConstants(setRecordTypes),
    scriptConstants(setUnlockTypes),
    scriptConstants(setCauseOfDeathTypes),
    scriptFunction<unlock>("unlock"),
    scriptFunction<setCauseOfDeath>("setCauseOfDeath"),
    scriptFunction<getRecordName>("getRecordName"),
    scriptFunction<isUnlock>("isUnlock"),
    scriptFunction<numUnlock>("numUnlock"),
    scriptTableEnd(),
};

} // namespace

std::string_view cutUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text;
    }
    // Step back over continuation bytes to the start of the character that does not fit.
    size_t length = maxBytes;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    return text.substr(0, length);
}

void registerRecordTable(lua_State* L) {
    lua_newtable(L);
    setScriptTableEntries(L, kRecordTable);
    lua_setfield(L, -2, "Record");
}

} // namespace Fenmoor::Record
