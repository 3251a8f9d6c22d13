#include "game/script/ActorCommand.h"

#include "game/actor/Actor.h"
#include "game/core/script/ScriptController.h"
#include "game/script/ActorIdentifiers.h"
#include "game/script/ActorStatusCommand.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;

int getUniqueID(lua_State* L) {
    const Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushUnsigned(L, actor->getUniqueID());
    return 1;
}

int getActorType(lua_State* L) {
    const Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, actor->getActorType());
    return 1;
}

int getActorID(lua_State* L) {
    const Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, actor->getActorID());
    return 1;
}

int setActorID(lua_State* L) {
    if (Actor::CActor* actor = actorArgument(L, 1)) {
        actor->setActorID(Args::integer(L, 2));
    }
    return 0;
}

int getDefaultDrawScale(lua_State* L) {
    Args::pushNumber(L, Actor::CActorStatus::kDefaultDrawScale);
    return 1;
}

int getLevelZeroDrawScale(lua_State* L) {
    Args::pushNumber(L, Actor::CActorStatus::kLevelZeroDrawScale);
    return 1;
}

constexpr ScriptTableEntry kActorTable[] = {
    scriptConstants(registerActorIDs),
    scriptFunction<getUniqueID>("getUniqueID"),
    scriptFunction<getActorType>("getActorType"),
    scriptFunction<getActorID>("getActorID"),
    scriptFunction<setActorID>("setActorID"),
    scriptFunction<getDefaultDrawScale>("getDefaultDrawScale"),
    scriptFunction<getLevelZeroDrawScale>("getLevelZeroDrawScale"),
    scriptSubTable("Status", kActorStatusTable),
    scriptTableEnd(),
};

} // namespace

bool CActorCommand::registerTable(CScriptController* controller) {
    return controller != nullptr && registerScriptTable(controller->getLuaState(), "Actor", kActorTable);
}

} // namespace Fenmoor::ScriptCommand
