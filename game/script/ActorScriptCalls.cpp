#include "game/script/ActorScriptCalls.h"

#include "engine/system/LiveObjects.h"
#include "engine/system/Text.h"
#include "game/actor/Actor.h"
#include "game/core/script/ScriptValue.h"
#include "game/dungeon/Landform.h"
#include "game/script/ActorStatusCommand.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptValueArgs.h"

#include <string>
#include <vector>

namespace Fenmoor::ScriptCommand::ActorScriptCalls {

namespace {

namespace Args = ScriptArgs;
using Actor::CActor;

// More results than this are never asked of a method: a count from a script beyond what a
// Lua stack can take would overflow the caller's stack.
constexpr int32_t kMaxMethodResults = 200;

std::u16string wideName(lua_State* L, int index) {
    std::u16string name;
    Args::text(L, index, name);
    return name;
}

// An actor or a landform that exists, as the cell object it is; null for anything else.
Dungeon::CCellObject* cellObjectArgument(lua_State* L, int index) {
    void* handle = Args::handle(L, index);
    if (Tavrin::System::TvLiveObjects<CActor>::isLive(handle)) {
        return static_cast<CActor*>(handle);
    }
    if (Tavrin::System::TvLiveObjects<Dungeon::CLandform>::isLive(handle)) {
        return static_cast<Dungeon::CLandform*>(handle);
    }
    return nullptr;
}

} // namespace

// (actor, name, [object]): the object is passed only by a call of exactly three arguments.
int callEvent(lua_State* L) {
    CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return 0;
    }
    void* object = Args::hasOptional(L, 3) ? lua_touserdata(L, 3) : nullptr;
    actor->callEvent(std::string(Args::narrowText(L, 2)), object);
    return 0;
}

// (actor, name, values...) -> the validation's verdict.
int doValidation(lua_State* L) {
    CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    const std::u16string name = wideName(L, 2);
    Args::pushFlag(L, actor->doValidation(name, Args::scriptValues(L, 3)));
    return 1;
}

// (actor, count, name, values...) -> exactly `count` results, first first; those the method
// did not give are nil.
int callMethod(lua_State* L) {
    CActor* actor = actorArgument(L, 1);
    const int32_t requested = Args::integer(L, 2);
    const int32_t count = requested < 0 ? 0 : requested > kMaxMethodResults ? kMaxMethodResults : requested;
    // A bound function may push only a few values unasked; room for the results is made first.
    if (!lua_checkstack(L, count)) {
        return 0;
    }
    if (actor == nullptr) {
        return Args::pushNils(L, count);
    }
    const std::u16string name = wideName(L, 3);
    const std::vector<CScriptValue> arguments = Args::scriptValues(L, 4);
    lua_settop(L, 0);
    const std::vector<CScriptValue> results = actor->callMethod(name, arguments, count);
    for (int32_t i = 0; i < count; ++i) {
        if (static_cast<size_t>(i) < results.size()) {
            Args::pushScriptResult(L, results[static_cast<size_t>(i)]);
        } else {
            lua_pushnil(L);
        }
    }
    return count;
}

// (actor, target): asks for the target's talk action; the actor itself takes no part.
int talk(lua_State* L) {
    if (Dungeon::CCellObject* target = cellObjectArgument(L, 2)) {
        CActor::talk(target);
    }
    return 0;
}

} // namespace Fenmoor::ScriptCommand::ActorScriptCalls
