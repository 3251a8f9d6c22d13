#include "game/script/ActorScriptCalls.h"

#include "engine/system/LiveObjects.h"
#include "engine/system/Text.h"
#include "game/actor/Actor.h"
#include "game/dungeon/Landform.h"
#include "game/script/ActorStatusCommand.h"
#include "game/script/ScriptArgs.h"

#include <string>

namespace Fenmoor::ScriptCommand::ActorScriptCalls {

namespace {

namespace Args = ScriptArgs;
using Actor::CActor;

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

// (actor, target): asks for the target's talk action; the actor itself takes no part.
int talk(lua_State* L) {
    if (Dungeon::CCellObject* target = cellObjectArgument(L, 2)) {
        CActor::talk(target);
    }
    return 0;
}

} // namespace Fenmoor::ScriptCommand::ActorScriptCalls
