/*
 * Lets scripts fetch virtual keys and test their buttons. getVirtualKey hands out a key as a
 * handle, and the other bindings resolve that handle again through keyArg, which accepts the
 * game's key or one in this state's list. The four button tests share buttonTest and differ in the
 * TvVirtualKey member they pass.
 */
#include "game/script/InputSystemCommand.h"

#include "game/core/script/ScriptController.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"
#include "game/script/ScriptTable.h"

#include <algorithm>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;
using Tavrin::InputSystem::TvVirtualKey;

// The key of argument 1 when it is the game's key or one registered with this state; null
// otherwise (keys are not freed by scripts, so a known key is a live one).
TvVirtualKey* keyArg(lua_State* L) {
    auto* key = Args::handle<TvVirtualKey>(L, 1);
    if (key == nullptr) {
        return nullptr;
    }
    // Tested before the state's object is looked up, so the game's key works even without a
    // CInputSystemCommand.
    if (key == getScriptHost()->getVirtualKey()) {
        return key;
    }
    CInputSystemCommand* self = CInputSystemCommand::getInstance(L);
    if (self == nullptr) {
        return nullptr;
    }
    const auto& keys = self->getKeys();
    // Compares addresses only, so an unknown handle is never dereferenced.
    return std::find(keys.begin(), keys.end(), key) != keys.end() ? key : nullptr;
}

int getVirtualKey(lua_State* L) {
    if (lua_gettop(L) == 0) {
        Args::pushHandle(L, getScriptHost()->getVirtualKey());
        return 1;
    }
    CInputSystemCommand* self = CInputSystemCommand::getInstance(L);
    const int32_t index = Args::integer(L, 1);
    // The sign is checked before the cast, since -1 would become a huge size_t. With two keys
    // registered, 0 and 1 are valid and 2 gives nil.
    if (self == nullptr || index < 0 || static_cast<size_t>(index) >= self->getKeys().size()) {
        lua_pushnil(L);
        return 1;
    }
    Args::pushHandle(L, self->getKeys()[static_cast<size_t>(index)]);
    return 1;
}

int resetAll(lua_State* L) {
    if (TvVirtualKey* key = keyArg(L)) {
        key->resetAll();
    }
    return 0;
}

// A button test; a negative button answers false.
template <bool (TvVirtualKey::*Test)(uint32_t) const> int buttonTest(lua_State* L) {
    TvVirtualKey* key = keyArg(L);
    const int32_t button = Args::integer(L, 2);
    // The order matters: the member is called only for a known key and after the sign test, as -1
    // would turn into button 4294967295. The script gets a flag in every case.
    Args::pushFlag(L, key != nullptr && button >= 0 && (key->*Test)(static_cast<uint32_t>(button)));
    return 1;
}

int isPress(lua_State* L) {
    return buttonTest<&TvVirtualKey::isPress>(L);
}

int isPush(lua_State* L) {
    return buttonTest<&TvVirtualKey::isPush>(L);
}

int isRelease(lua_State* L) {
    return buttonTest<&TvVirtualKey::isRelease>(L);
}

int isRepeat(lua_State* L) {
    return buttonTest<&TvVirtualKey::isRepeat>(L);
}

constexpr ScriptTableEntry kInputSystemTable[] = {
    scriptFunction<getVirtualKey>("getVirtualKey"),
    scriptFunction<resetAll>("resetAll"),
    scriptFunction<isPress>("isPress"),
    scriptFunction<isPush>("isPush"),
    scriptFunction<isRelease>("isRelease"),
    scriptFunction<isRepeat>("isRepeat"),
    scriptTableEnd(),
};

} // namespace

bool CInputSystemCommand::registerTable(CScriptController* controller) {
    return controller != nullptr &&
           registerScriptTable(controller->getLuaState(), "InputSystem", kInputSystemTable);
}

} // namespace Fenmoor::ScriptCommand
