#include "game/script/ActorCommand.h"

#include "game/actor/Actor.h"
#include "game/core/script/ScriptController.h"
#include "game/dungeon/MapCell.h"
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

int setDrawOffset(lua_State* L) {
    if (Actor::CActor* actor = actorArgument(L, 1)) {
        actor->setDrawOffset({Args::single(L, 2), Args::single(L, 3)});
    }
    return 0;
}

int getDrawOffset(lua_State* L) {
    const Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 2);
    }
    Args::pushNumber(L, actor->getDrawOffset().x);
    Args::pushNumber(L, actor->getDrawOffset().y);
    return 2;
}

int getActorDirectory(lua_State* L) {
    const Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushText(L, actor->getDataDirectory());
    return 1;
}

int setBlownOut(lua_State* L) {
    if (Actor::CActor* actor = actorArgument(L, 1)) {
        actor->setBlownOut(Args::flag(L, 2));
    }
    return 0;
}

int isBlownOut(lua_State* L) {
    const Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, actor->isBlownOut());
    return 1;
}

// The cell the actor stands on; (-1, -1) while it stands on none.
int getCellPoint(lua_State* L) {
    const Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 2);
    }
    const Dungeon::CMapCell* cell = actor->getCell();
    const Dungeon::CPoint point = cell != nullptr ? cell->getPoint() : Dungeon::CPoint{-1, -1};
    Args::pushInteger(L, point.x);
    Args::pushInteger(L, point.y);
    return 2;
}

// Ends the actor's turn.
int endTurn(lua_State* L) {
    if (Actor::CActor* actor = actorArgument(L, 1)) {
        actor->setTurnState(Dungeon::CTurn::TurnState_Waiting);
    }
    return 0;
}

int isAlive(lua_State* L) {
    const Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, actor->isAlive());
    return 1;
}

// The remaining turns of the actor in the current round.
int setTurnCount(lua_State* L) {
    if (Actor::CActor* actor = actorArgument(L, 1)) {
        actor->setTurnCount(Args::integer(L, 2));
    }
    return 0;
}

int getTurnCount(lua_State* L) {
    const Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, actor->getTurnCount());
    return 1;
}

constexpr ScriptTableEntry kTurnTable[] = {
    scriptFunction<setTurnCount>("setTurnCount"),
    scriptFunction<getTurnCount>("getTurnCount"),
    scriptTableEnd(),
};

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
    scriptFunction<setDrawOffset>("setDrawOffset"),
    scriptFunction<getDrawOffset>("getDrawOffset"),
    scriptFunction<getActorDirectory>("getActorDirectory"),
    scriptFunction<setBlownOut>("setBlownOut"),
    scriptFunction<isBlownOut>("isBlownOut"),
    scriptFunction<getCellPoint>("getCellPoint"),
    scriptFunction<getDefaultDrawScale>("getDefaultDrawScale"),
    scriptFunction<getLevelZeroDrawScale>("getLevelZeroDrawScale"),
    scriptSubTable("Status", kActorStatusTable),
    scriptFunction<endTurn>("endTurn"),
    scriptFunction<isAlive>("isAlive"),
    scriptSubTable("Turn", kTurnTable),
    scriptTableEnd(),
};

} // namespace

bool CActorCommand::registerTable(CScriptController* controller) {
    return controller != nullptr && registerScriptTable(controller->getLuaState(), "Actor", kActorTable);
}

} // namespace Fenmoor::ScriptCommand
