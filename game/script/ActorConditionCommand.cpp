#include "game/script/ActorConditionCommand.h"

#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionController.h"
#include "game/script/ActorStatusCommand.h"
#include "game/script/ScriptArgs.h"

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;
using Actor::Condition::CConditionController;

CConditionController* controllerArgument(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    return actor != nullptr ? &actor->getConditionController() : nullptr;
}

// (a): the display name of the first active condition that has one, or nil.
int getName(lua_State* L) {
    const CConditionController* conditions = controllerArgument(L);
    const char16_t* name = conditions != nullptr ? conditions->getName() : nullptr;
    if (name == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushText(L, name);
    return 1;
}

// (a, type)
int isCondition(lua_State* L) {
    const CConditionController* conditions = controllerArgument(L);
    if (conditions == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, conditions->isCondition(Args::integer(L, 2)));
    return 1;
}

// (a, type, [turns]): whether the condition is active afterwards. The turns are read only from a
// call of exactly three arguments; 0 asks for the condition's own length.
int addCondition(lua_State* L) {
    CConditionController* conditions = controllerArgument(L);
    if (conditions == nullptr) {
        return Args::pushNils(L, 1);
    }
    const int32_t turns = Args::hasOptional(L, 3) ? Args::integer(L, 3) : 0;
    Args::pushFlag(L, conditions->addCondition(Args::integer(L, 2), turns));
    return 1;
}

// (a, type): whether the condition is inactive afterwards.
int removeCondition(lua_State* L) {
    CConditionController* conditions = controllerArgument(L);
    if (conditions == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, conditions->removeCondition(Args::integer(L, 2)));
    return 1;
}

// (a): whether some harmful condition is active.
int inBadCondition(lua_State* L) {
    const CConditionController* conditions = controllerArgument(L);
    if (conditions == nullptr) {
        return Args::pushNils(L, 1);
    }
    bool bad = false;
    for (int32_t type = 0; type < CConditionController::kConditionCount && !bad; ++type) {
        bad = conditions->isBadCondition(type) && conditions->isCondition(type);
    }
    Args::pushFlag(L, bad);
    return 1;
}

// (a): ends every harmful condition, in type order.
int removeBadCondition(lua_State* L) {
    if (CConditionController* conditions = controllerArgument(L)) {
        for (int32_t type = 0; type < CConditionController::kConditionCount; ++type) {
            if (conditions->isBadCondition(type)) {
                conditions->removeCondition(type);
            }
        }
    }
    return 0;
}

// (a): whether no condition forbids acting, brought up to date.
int isEnableAction(lua_State* L) {
    CConditionController* conditions = controllerArgument(L);
    if (conditions == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, conditions->isEnableAction());
    return 1;
}

// (a, flag): the flag given to every condition.
int setEnableAction(lua_State* L) {
    if (CConditionController* conditions = controllerArgument(L)) {
        conditions->setEnableAction(Args::flag(L, 2));
    }
    return 0;
}

// (a, type): whether the type is harmful, active or not.
int isBadCondition(lua_State* L) {
    const CConditionController* conditions = controllerArgument(L);
    if (conditions == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, conditions->isBadCondition(Args::integer(L, 2)));
    return 1;
}

} // namespace

const ScriptTableEntry kActorConditionTable[] = {
    scriptFunction<getName>("getName"),
    scriptFunction<isCondition>("isCondition"),
    scriptFunction<addCondition>("addCondition"),
    scriptFunction<removeCondition>("removeCondition"),
    scriptFunction<inBadCondition>("inBadCondition"),
    scriptFunction<removeBadCondition>("removeBadCondition"),
    scriptFunction<isEnableAction>("isEnableAction"),
    scriptFunction<setEnableAction>("setEnableAction"),
    scriptFunction<isBadCondition>("isBadCondition"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
