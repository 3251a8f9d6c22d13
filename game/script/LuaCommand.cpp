#include "game/script/LuaCommand.h"

#include "engine/input/KeyName.h"
#include "engine/system/Text.h"
#include "game/core/script/LuaApi.h"
#include "game/core/script/LuaInteger.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptError.h"
#include "game/core/script/ScriptFunctions.h"
#include "game/script/ArchiveLoading.h"
#include "game/script/DirectoryPattern.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"
#include "game/script/ScriptTable.h"
#include "platform/Clock.h"

#include <cmath>
#include <limits>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;

int isDebug(lua_State* L) {
    Args::pushFlag(L, false);
    return 1;
}

int isRelease(lua_State* L) {
    Args::pushFlag(L, false);
    return 1;
}

int isMaster(lua_State* L) {
    Args::pushFlag(L, true);
    return 1;
}

int startTimer(lua_State* L) {
    if (CLuaCommand* self = CLuaCommand::getInstance(L)) {
        self->getTimer().restart();
    }
    return 0;
}

int stopTimer(lua_State* L) {
    CLuaCommand* self = CLuaCommand::getInstance(L);
    Args::pushUnsigned(L, self != nullptr ? self->getTimer().elapsed() : 0u);
    return 1;
}

int sleepThread(lua_State* L) {
    const double ms = std::trunc(Args::number(L, 1));
    // Zero, negative and NaN do not sleep.
    if (ms > 0.0) {
        const double capped = std::min(ms, static_cast<double>(std::numeric_limits<uint32_t>::max()));
        Tavrin::Platform::sleep(static_cast<uint32_t>(capped));
    }
    return 0;
}

// The engine key code of the argument: an integral number as it is, otherwise the first byte
// of its text as a signed 8-bit value. -1 when there is none.
int32_t keyCodeOf(lua_State* L) {
    if (isLuaInteger(L, 1)) {
        return toLuaInteger(L, 1);
    }
    const std::string_view text = Args::narrowText(L, 1);
    if (text.empty()) {
        return -1;
    }
    return static_cast<int8_t>(static_cast<unsigned char>(text[0]));
}

// A code outside the key table (a non-ASCII first byte gives a negative one) answers false.
int keyboardTest(lua_State* L, bool push) {
    const int32_t code = keyCodeOf(L);
    bool result = false;
    if (code >= 0 && static_cast<uint32_t>(code) < Tavrin::InputSystem::kKeyboardKeyCount) {
        if (Tavrin::InputSystem::ITavrinKeyBase* keyboard = getScriptHost()->getKeyboard()) {
            result = push ? keyboard->isPush(static_cast<uint32_t>(code))
                          : keyboard->isPress(static_cast<uint32_t>(code));
        }
    }
    Args::pushFlag(L, result);
    return 1;
}

int isKeyboardPress(lua_State* L) {
    return keyboardTest(L, false);
}

int isKeyboardPush(lua_State* L) {
    return keyboardTest(L, true);
}

int stackDumpFunction(lua_State* L) {
    stackDump(L);
    return 0;
}

int print(lua_State* L) {
    (void)Args::narrowText(L, 1);
    return 0;
}

// Pushes the chunk stored as "<name>.lcd" as a function (returns 1), or nil and a message
// (returns 2) when it cannot be opened or read, or the compiler's message (returns 1, the
// message at the top) when it does not compile; *compiled tells the two 1-results apart. A
// compile that finds no memory is no chunk that does not compile: the script has run out of
// memory, and Lua's memory error ends it as any allocation of its own that failed would.
int loadChunk(lua_State* L, const char* name, bool* compiled) {
    *compiled = false;
    CLuaCommand* self = CLuaCommand::getInstance(L);
    lua_State* home = self != nullptr && self->getLuaApi() ? self->getLuaApi()->getState() : nullptr;
    if (home == nullptr || name == nullptr) {
        lua_pushnil(L);
        lua_pushstring(L, "no script state to load into");
        return 2;
    }
    CLuaApi& api = *self->getLuaApi();
    ScriptChunkFailure failure = ScriptChunkFailure::None;
    ArchiveLoadResult result = ArchiveLoadResult::NoReader;
    // The chunk is loaded onto the wrapper's own state. A story runs in a coroutine, a callback
    // in a thread of that state: what the load pushed is then moved to the caller's stack.
    const int homeTop = lua_gettop(home);
    {
        std::u16string entry;
        if (!Tavrin::Utility::toWideString(name, entry)) {
            entry.clear();
        }
        entry += u".lcd";
        std::shared_ptr<IScriptReaderProvider> provider = getScriptHost()->getReaderProvider();
        result = loadFromArchive(provider.get(), entry, [&](const auto& reader) {
            lua_settop(home, homeTop);
            loadScriptChunk(api, name, *reader, &failure);
            return failure != ScriptChunkFailure::NotFound;
        });
        if (result != ArchiveLoadResult::Loaded) {
            lua_settop(home, homeTop);
        }
    }
    if (result == ArchiveLoadResult::Loaded && failure == ScriptChunkFailure::NoState) {
        // Nothing was pushed: no room on the state's stack.
        lua_pushnil(L);
        lua_pushstring(L, "no script state to load into");
        return 2;
    }
    if (result == ArchiveLoadResult::Loaded) {
        if (home != L) {
            lua_xmove(home, L, 1);
        }
        if (failure == ScriptChunkFailure::NoMemory) {
            return raiseScriptMemoryError(L);
        }
        if (failure == ScriptChunkFailure::None) {
            *compiled = true;
            return 1;
        }
        if (failure == ScriptChunkFailure::Compile) {
            return 1;
        }
        // Unreadable or too large: the message is on the stack.
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    lua_pushnil(L);
    lua_pushfstring(L, result == ArchiveLoadResult::NotFound ? "cannot open %s" : "no archive reader for %s",
                    name);
    return 2;
}

int loadfile(lua_State* L) {
    bool compiled = false;
    return loadChunk(L, lua_tostring(L, 1), &compiled);
}

// Loads the chunk and calls it without arguments. Returns one value: its last result, or the
// name when it returns nothing. A chunk that cannot be opened or read gives nil and the
// message. One that does not compile ends the calling script at this call, as a call of what
// loadfile returned would: the error names what was asked for (`kind` and the value at
// `nameIndex`) after the caller's position and carries the compiler's message.
int runChunk(lua_State* L, const char* name, int nameIndex, const char* kind) {
    bool compiled = false;
    const int loaded = loadChunk(L, name, &compiled);
    if (!compiled) {
        if (loaded == 2) {
            return 2;
        }
        // The compiler's message is on the top. Nothing in this frame has a destructor.
        luaL_where(L, 1);
        lua_pushfstring(L, "%s '%s' does not compile: ", kind, lua_tostring(L, nameIndex));
        lua_pushvalue(L, -3);
        lua_concat(L, 3);
        return lua_error(L);
    }
    const int base = lua_gettop(L) - 1;
    // An error raised by the chunk travels on to the caller, as Lua's own dofile does.
    lua_call(L, 0, LUA_MULTRET);
    if (lua_gettop(L) == base) {
        lua_pushvalue(L, nameIndex);
    }
    return 1;
}

int dofile(lua_State* L) {
    return runChunk(L, lua_tostring(L, 1), 1, "chunk");
}

int require(lua_State* L) {
    size_t length = 0;
    const char* module = lua_tolstring(L, 1, &length);
    if (module == nullptr) {
        lua_pushnil(L);
        lua_pushstring(L, "require needs a module name");
        return 2;
    }
    // "A.B.C" is the entry "A\B\C.lua.lcd"; the path text lives on the Lua stack.
    luaL_Buffer path;
    luaL_buffinit(L, &path);
    for (size_t i = 0; i < length; ++i) {
        luaL_addchar(&path, module[i] == '.' ? '\\' : module[i]);
    }
    luaL_addstring(&path, ".lua");
    luaL_pushresult(&path);
    const int pathIndex = lua_gettop(L);
    return runChunk(L, lua_tostring(L, pathIndex), 1, "module");
}

int yield(lua_State* L) {
    if (lua_gettop(L) == 0) {
        lua_pushnil(L);
    }
    return lua_yield(L, 1);
}

int isNull(lua_State* L) {
    const bool null = !lua_isuserdata(L, 1) || (lua_islightuserdata(L, 1) && lua_touserdata(L, 1) == nullptr);
    Args::pushFlag(L, null);
    return 1;
}

int nullPtr(lua_State* L) {
    Args::pushHandle(L, nullptr);
    return 1;
}

int dir(lua_State* L) {
    std::vector<std::u16string> names;
    std::u16string pattern;
    if (Args::text(L, 1, pattern)) {
        names = listMatchingEntries(pattern);
    }
    lua_createtable(L, static_cast<int>(names.size()), 0);
    int index = 1;
    for (const std::u16string& name : names) {
        Args::pushText(L, name);
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

Tavrin::Random::ITavrinRandomGenerator* random() {
    return getScriptHost()->getRandomGenerator();
}

int randomSetSeed(lua_State* L) {
    if (auto* generator = random()) {
        generator->setSeed(static_cast<uint32_t>(Args::integer(L, 1)));
    }
    return 0;
}

int randomGet(lua_State* L) {
    auto* generator = random();
    Args::pushUnsigned(L, generator != nullptr ? generator->get() : 0u);
    return 1;
}

int randomGetRange(lua_State* L) {
    auto* generator = random();
    Args::pushInteger(L, generator != nullptr ? generator->getRange(Args::integer(L, 1), Args::integer(L, 2))
                                              : 0);
    return 1;
}

int randomGetRangeReal(lua_State* L) {
    auto* generator = random();
    Args::pushNumber(L, generator != nullptr ? generator->getRangeReal(Args::single(L, 1), Args::single(L, 2))
                                             : 0.0);
    return 1;
}

int stringLen(lua_State* L) {
    std::u16string text;
    Args::text(L, 1, text);
    Args::pushInteger(L, static_cast<int32_t>(text.size()));
    return 1;
}

int stringGet(lua_State* L) {
    std::u16string text;
    Args::text(L, 1, text);
    const double index = Args::integer(L, 2);
    if (index < 0 || index >= static_cast<double>(text.size())) {
        return 0;
    }
    Args::pushText(L, std::u16string_view(text).substr(static_cast<size_t>(index), 1));
    return 1;
}

constexpr ScriptTableEntry kRandomTable[] = {
    scriptFunction<randomSetSeed>("setSeed"),
    scriptFunction<randomGet>("get"),
    scriptFunction<randomGetRange>("getRange"),
    scriptFunction<randomGetRangeReal>("getRangeReal"),
    scriptTableEnd(),
};

constexpr ScriptTableEntry kStringTable[] = {
    scriptFunction<stringLen>("len"),
    scriptFunction<stringGet>("get"),
    scriptTableEnd(),
};

constexpr ScriptTableEntry kLuaTable[] = {
    scriptFunction<isDebug>("isDebug"),
    scriptFunction<isRelease>("isRelease"),
    scriptFunction<isMaster>("isMaster"),
    scriptFunction<startTimer>("startTimer"),
    scriptFunction<stopTimer>("stopTimer"),
    scriptFunctionOutsideFrameLock<sleepThread>("sleepThread"),
    scriptFunction<isKeyboardPress>("isKeyboardPress"),
    scriptFunction<isKeyboardPush>("isKeyboardPush"),
    scriptFunction<stackDumpFunction>("stackDump"),
    scriptFunction<print>("print"),
    scriptFunctionOutsideFrameLock<loadfile>("loadfile"),
    scriptFunctionOutsideFrameLock<dofile>("dofile"),
    scriptFunctionOutsideFrameLock<require>("require"),
    scriptFunctionOutsideFrameLock<yield>("yield"),
    scriptFunction<isNull>("isNull"),
    scriptFunction<nullPtr>("nullPtr"),
    scriptFunction<dir>("dir"),
    scriptSubTable("Random", kRandomTable),
    scriptSubTable("String", kStringTable),
    scriptTableEnd(),
};

} // namespace

CLuaCommand::CLuaCommand() {
    // The stopwatch runs from the state's start, so stopTimer counts up without startTimer.
    m_timer.restart();
}

bool CLuaCommand::registerTable(CScriptController* controller) {
    if (controller == nullptr) {
        return false;
    }
    m_api = controller->getLuaApi();
    return registerScriptTable(controller->getLuaState(), "Lua", kLuaTable);
}

} // namespace Fenmoor::ScriptCommand
