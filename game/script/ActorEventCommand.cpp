#include "game/script/ActorEventCommand.h"

#include "game/actor/Actor.h"
#include "game/script/ActorStatusCommand.h"
#include "game/script/ScriptArgs.h"

#include <string>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;

// (a, script, turns, [target]): the script runs for the actor at the end of its turn once the
// turns have passed; the target is read only from a call with exactly four arguments.
int addTurnEvent(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return 0;
    }
    std::u16string script;
    Args::text(L, 2, script);
    Actor::CActor* target = Args::hasOptional(L, 4) ? actorArgument(L, 4) : nullptr;
    actor->addTurnEvent(script, Args::integer(L, 3), target);
    return 0;
}

// (a, script, target): true when an event of that script (aimed at the target, when one is
// given) was removed.
int removeTurnEvent(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    std::u16string script;
    Args::text(L, 2, script);
    Args::pushFlag(L, actor->removeTurnEvent(script, actorArgument(L, 3)));
    return 1;
}

int resetTurnEvent(lua_State* L) {
    if (Actor::CActor* actor = actorArgument(L, 1)) {
        actor->resetTurnEvent();
    }
    return 0;
}

} // namespace

const ScriptTableEntry kActorEventTable[] = {
    scriptFunction<addTurnEvent>("addTurnEvent"),
    scriptFunction<removeTurnEvent>("removeTurnEvent"),
    scriptFunction<resetTurnEvent>("resetTurnEvent"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
