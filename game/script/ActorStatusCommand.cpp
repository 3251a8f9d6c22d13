#include "game/script/ActorStatusCommand.h"

#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/data/record/RecordManager.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"

namespace Fenmoor::ScriptCommand {

Actor::CActor* actorArgument(lua_State* L, int index) {
    auto* actor = ScriptArgs::handle<Actor::CActor>(L, index);
    return Tavrin::System::TvLiveObjects<Actor::CActor>::isLive(actor) ? actor : nullptr;
}

namespace {

namespace Args = ScriptArgs;
using Actor::CActorStatus;

// The player's level-up event for the records.
constexpr int32_t kUnlockLevelUp = 2;
constexpr uint8_t kThroughBit = 0x80;

CActorStatus* statusArgument(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    return actor != nullptr ? &actor->getActorStatus() : nullptr;
}

// A bit number taken modulo 32, negative numbers included.
uint32_t bitOf(lua_State* L, int index) {
    return 1u << (static_cast<uint32_t>(Args::integer(L, index)) & 31u);
}

// Getters and setters of one field, generated from the accessor pair.
template <auto Get, auto Push> int getField(lua_State* L) {
    const CActorStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Push(L, (status->*Get)());
    return 1;
}

void pushInt(lua_State* L, int32_t value) {
    Args::pushInteger(L, value);
}
void pushFloat(lua_State* L, float value) {
    Args::pushNumber(L, value);
}

template <void (CActorStatus::*Set)(int32_t)> int setInt(lua_State* L) {
    if (CActorStatus* status = statusArgument(L)) {
        (status->*Set)(Args::integer(L, 2));
    }
    return 0;
}

template <void (CActorStatus::*Set)(float)> int setFloat(lua_State* L) {
    if (CActorStatus* status = statusArgument(L)) {
        (status->*Set)(Args::single(L, 2));
    }
    return 0;
}

// Life crosses as an integer, the float truncated toward zero.
int getLife(lua_State* L) {
    const CActorStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    const float life = status->getLife();
    Args::pushInteger(L, life >= 2147483520.0f    ? 2147483647
                         : life <= -2147483648.0f ? INT32_MIN
                                                  : int32_t(life));
    return 1;
}

int setLevel(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return 0;
    }
    const int32_t level = Args::integer(L, 2);
    actor->getActorStatus().setLevel(level);
    if (level >= 2 && actor->getActorType() == Actor::CActor::ActorType_Player) {
        if (Record::RecordManager* records = getScriptHost()->getRecordManager()) {
            records->unlock(kUnlockLevelUp, actor);
        }
    }
    return 0;
}

int getMaxPower(lua_State* L) {
    const CActorStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushUnsigned(L, status->getMaxPower());
    return 1;
}

int setMaxPower(lua_State* L) {
    if (CActorStatus* status = statusArgument(L)) {
        status->setMaxPower(static_cast<uint32_t>(Args::integer(L, 2)));
    }
    return 0;
}

template <void (CActorStatus::*Set)(float)> int setRate(lua_State* L) {
    return setFloat<Set>(L);
}

int clearCategory(lua_State* L) {
    if (CActorStatus* status = statusArgument(L)) {
        status->setCategory(0);
    }
    return 0;
}

int getCategory(lua_State* L) {
    const CActorStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, (status->getCategory() & bitOf(L, 2)) != 0);
    return 1;
}

// The category bit and, for categories 0..23, the origin weight go together.
int setCategory(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return 0;
    }
    CActorStatus& status = actor->getActorStatus();
    const int32_t category = Args::integer(L, 2);
    const bool on = Args::flag(L, 3);
    const uint32_t bit = bitOf(L, 2);
    status.setCategory(on ? status.getCategory() | bit : status.getCategory() & ~bit);
    if (category >= 0 && category < static_cast<int32_t>(COriginParam::kCategoryCount)) {
        actor->getOriginParam().setWeight(static_cast<uint32_t>(category), on ? 1.0f : 0.0f);
    }
    return 0;
}

int getStabilityState(lua_State* L) {
    const CActorStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, (status->getStabilityState() & bitOf(L, 2)) != 0);
    return 1;
}

int setStabilityState(lua_State* L) {
    if (CActorStatus* status = statusArgument(L)) {
        const uint32_t bit = bitOf(L, 2);
        const uint32_t bits = status->getStabilityState();
        status->setStabilityState(Args::flag(L, 3) ? bits | bit : bits & ~bit);
    }
    return 0;
}

// Movement values and pass-through bits alike.
int clearMovableCellTypes(lua_State* L) {
    if (CActorStatus* status = statusArgument(L)) {
        status->clearMovableCellTypes();
    }
    return 0;
}

int getMovableCellTypes(lua_State* L) {
    const CActorStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, status->getMovableCellType(static_cast<uint32_t>(Args::integer(L, 2))));
    return 1;
}

// A number given as the third and last argument is the whole byte; otherwise a flag gives 1 or
// 0. The pass-through bit already set stays set.
int setMovableCellTypes(lua_State* L) {
    CActorStatus* status = statusArgument(L);
    if (status == nullptr) {
        return 0;
    }
    const auto type = static_cast<uint32_t>(Args::integer(L, 2));
    uint8_t value = 0;
    if (lua_gettop(L) == 3 && lua_type(L, 3) == LUA_TNUMBER) {
        value = static_cast<uint8_t>(static_cast<uint32_t>(Args::integer(L, 3)) & 0xFFu);
    } else {
        value = Args::flag(L, 3) ? 1 : 0;
    }
    if ((status->getMovableCellType(type) & kThroughBit) != 0) {
        value |= kThroughBit;
    }
    status->setMovableCellType(type, value);
    return 0;
}

int getThroughCellTypes(lua_State* L) {
    const CActorStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(
        L, (status->getMovableCellType(static_cast<uint32_t>(Args::integer(L, 2))) & kThroughBit) != 0);
    return 1;
}

int setThroughCellTypes(lua_State* L) {
    if (CActorStatus* status = statusArgument(L)) {
        const auto type = static_cast<uint32_t>(Args::integer(L, 2));
        const uint8_t cost = status->getMovableCellType(type) & 0x7F;
        status->setMovableCellType(type, Args::flag(L, 3) ? cost | kThroughBit : cost);
    }
    return 0;
}

int setScale(lua_State* L) {
    if (CActorStatus* status = statusArgument(L)) {
        status->setScale(Args::single(L, 2));
    }
    return 0;
}

int setTargetUniqueID(lua_State* L) {
    if (CActorStatus* status = statusArgument(L)) {
        status->setTargetUniqueID(Args::integer(L, 2));
    }
    return 0;
}

int setDirection(lua_State* L) {
    if (CActorStatus* status = statusArgument(L)) {
        status->setDirection(Args::integer(L, 2));
    }
    return 0;
}

uint32_t indexOf(lua_State* L) {
    return static_cast<uint32_t>(Args::integer(L, 2));
}

int setBoolValueAt(lua_State* L) {
    if (CActorStatus* status = statusArgument(L)) {
        status->setBoolValueAt(indexOf(L), Args::flag(L, 3));
    }
    return 0;
}

int getBoolValueAt(lua_State* L) {
    const CActorStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, status->getBoolValueAt(indexOf(L)));
    return 1;
}

int setIntValueAt(lua_State* L) {
    if (CActorStatus* status = statusArgument(L)) {
        status->setIntValueAt(indexOf(L), Args::integer(L, 3));
    }
    return 0;
}

int getIntValueAt(lua_State* L) {
    const CActorStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, status->getIntValueAt(indexOf(L)));
    return 1;
}

int setFloatValueAt(lua_State* L) {
    if (CActorStatus* status = statusArgument(L)) {
        status->setFloatValueAt(indexOf(L), Args::single(L, 3));
    }
    return 0;
}

int getFloatValueAt(lua_State* L) {
    const CActorStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushNumber(L, status->getFloatValueAt(indexOf(L)));
    return 1;
}

int setPrevTurnLocation(lua_State* L) {
    if (CActorStatus* status = statusArgument(L)) {
        status->setPrevTurnLocation(Args::integer(L, 2), Args::integer(L, 3));
    }
    return 0;
}

int getPrevTurnLocation(lua_State* L) {
    const CActorStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 2);
    }
    Args::pushInteger(L, status->getPrevTurnLocationX());
    Args::pushInteger(L, status->getPrevTurnLocationY());
    return 2;
}

int checkAbility(lua_State* L) {
    const CActorStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, status->checkAbility(indexOf(L)));
    return 1;
}

int activateAbility(lua_State* L) {
    if (CActorStatus* status = statusArgument(L)) {
        status->activateAbility(indexOf(L));
    }
    return 0;
}

int inactivateAbility(lua_State* L) {
    if (CActorStatus* status = statusArgument(L)) {
        status->inactivateAbility(indexOf(L));
    }
    return 0;
}

int resetAbilities(lua_State* L) {
    if (CActorStatus* status = statusArgument(L)) {
        status->resetAbilities();
    }
    return 0;
}

} // namespace

const ScriptTableEntry kActorStatusTable[] = {
    scriptFunction<setDirection>("setDirection"),
    scriptFunction<getField<&CActorStatus::getDirection, pushInt>>("getDirection"),
    scriptFunction<setInt<&CActorStatus::setTurnCount>>("setTurnCount"),
    scriptFunction<getField<&CActorStatus::getTurnCount, pushInt>>("getTurnCount"),
    scriptFunction<setLevel>("setLevel"),
    scriptFunction<getField<&CActorStatus::getLevel, pushInt>>("getLevel"),
    scriptFunction<setFloat<&CActorStatus::setMaxLife>>("setMaxLife"),
    scriptFunction<getField<&CActorStatus::getMaxLife, pushFloat>>("getMaxLife"),
    scriptFunction<setFloat<&CActorStatus::setLife>>("setLife"),
    scriptFunction<getLife>("getLife"),
    scriptFunction<setFloat<&CActorStatus::setMaxHungerPoint>>("setMaxHungerPoint"),
    scriptFunction<getField<&CActorStatus::getMaxHungerPoint, pushFloat>>("getMaxHungerPoint"),
    scriptFunction<setFloat<&CActorStatus::setHungerPoint>>("setHungerPoint"),
    scriptFunction<getField<&CActorStatus::getHungerPoint, pushFloat>>("getHungerPoint"),
    scriptFunction<setInt<&CActorStatus::setMaxForce>>("setMaxForce"),
    scriptFunction<getField<&CActorStatus::getMaxForce, pushInt>>("getMaxForce"),
    scriptFunction<setInt<&CActorStatus::setForce>>("setForce"),
    scriptFunction<getField<&CActorStatus::getForce, pushInt>>("getForce"),
    scriptFunction<setFloat<&CActorStatus::setBaseAttack>>("setBaseAttack"),
    scriptFunction<getField<&CActorStatus::getBaseAttack, pushFloat>>("getBaseAttack"),
    scriptFunction<setFloat<&CActorStatus::setAttack>>("setAttack"),
    scriptFunction<getField<&CActorStatus::getAttack, pushFloat>>("getAttack"),
    scriptFunction<setFloat<&CActorStatus::setBaseDefense>>("setBaseDefense"),
    scriptFunction<getField<&CActorStatus::getBaseDefense, pushFloat>>("getBaseDefense"),
    scriptFunction<setFloat<&CActorStatus::setDefense>>("setDefense"),
    scriptFunction<getField<&CActorStatus::getDefense, pushFloat>>("getDefense"),
    scriptFunction<setFloat<&CActorStatus::setPower>>("setPower"),
    scriptFunction<getField<&CActorStatus::getPower, pushFloat>>("getPower"),
    scriptFunction<setMaxPower>("setMaxPower"),
    scriptFunction<getMaxPower>("getMaxPower"),
    scriptFunction<setInt<&CActorStatus::setEXP>>("setEXP"),
    scriptFunction<getField<&CActorStatus::getEXP, pushInt>>("getEXP"),
    scriptFunction<setInt<&CActorStatus::setGrade>>("setGrade"),
    scriptFunction<getField<&CActorStatus::getGrade, pushInt>>("getGrade"),
    scriptFunction<setRate<&CActorStatus::setLifeRate>>("setLifeRate"),
    scriptFunction<getField<&CActorStatus::getLifeRate, pushFloat>>("getLifeRate"),
    scriptFunction<setRate<&CActorStatus::setHungerPointRate>>("setHungerPointRate"),
    scriptFunction<getField<&CActorStatus::getHungerPointRate, pushFloat>>("getHungerPointRate"),
    scriptFunction<setRate<&CActorStatus::setForceRate>>("setForceRate"),
    scriptFunction<getField<&CActorStatus::getForceRate, pushFloat>>("getForceRate"),
    scriptFunction<setRate<&CActorStatus::setAttackRate>>("setAttackRate"),
    scriptFunction<getField<&CActorStatus::getAttackRate, pushFloat>>("getAttackRate"),
    scriptFunction<setRate<&CActorStatus::setDefenseRate>>("setDefenseRate"),
    scriptFunction<getField<&CActorStatus::getDefenseRate, pushFloat>>("getDefenseRate"),
    scriptFunction<setFloat<&CActorStatus::setLifeExtension>>("setLifeExtension"),
    scriptFunction<getField<&CActorStatus::getLifeExtension, pushFloat>>("getLifeExtension"),
    scriptFunction<setFloat<&CActorStatus::setHungerPointExtension>>("setHungerPointExtension"),
    scriptFunction<getField<&CActorStatus::getHungerPointExtension, pushFloat>>("getHungerPointExtension"),
    scriptFunction<setInt<&CActorStatus::setForceExtension>>("setForceExtension"),
    scriptFunction<getField<&CActorStatus::getForceExtension, pushInt>>("getForceExtension"),
    scriptFunction<setFloat<&CActorStatus::setAttackExtension>>("setAttackExtension"),
    scriptFunction<getField<&CActorStatus::getAttackExtension, pushFloat>>("getAttackExtension"),
    scriptFunction<setFloat<&CActorStatus::setDefenseExtension>>("setDefenseExtension"),
    scriptFunction<getField<&CActorStatus::getDefenseExtension, pushFloat>>("getDefenseExtension"),
    scriptFunction<getField<&CActorStatus::getTotalMaxLife, pushFloat>>("getTotalMaxLife"),
    scriptFunction<getField<&CActorStatus::getTotalMaxHungerPoint, pushFloat>>("getTotalMaxHungerPoint"),
    scriptFunction<getField<&CActorStatus::getTotalMaxForce, pushInt>>("getTotalMaxForce"),
    scriptFunction<getField<&CActorStatus::getTotalForce, pushInt>>("getTotalForce"),
    scriptFunction<getField<&CActorStatus::getTotalAttack, pushFloat>>("getTotalAttack"),
    scriptFunction<getField<&CActorStatus::getTotalDefense, pushFloat>>("getTotalDefense"),
    scriptFunction<clearCategory>("clearCategory"),
    scriptFunction<getCategory>("getCategory"),
    scriptFunction<setCategory>("setCategory"),
    scriptFunction<getStabilityState>("getStabilityState"),
    scriptFunction<setStabilityState>("setStabilityState"),
    scriptFunction<clearMovableCellTypes>("clearMovableCellTypes"),
    scriptFunction<getMovableCellTypes>("getMovableCellTypes"),
    scriptFunction<setMovableCellTypes>("setMovableCellTypes"),
    scriptFunction<clearMovableCellTypes>("clearThroughCellTypes"),
    scriptFunction<getThroughCellTypes>("getThroughCellTypes"),
    scriptFunction<setThroughCellTypes>("setThroughCellTypes"),
    scriptFunction<setScale>("setScale"),
    scriptFunction<getField<&CActorStatus::getScale, pushFloat>>("getScale"),
    scriptFunction<setTargetUniqueID>("setTargetUniqueID"),
    scriptFunction<getField<&CActorStatus::getTargetUniqueID, pushInt>>("getTargetUniqueID"),
    scriptFunction<setBoolValueAt>("setBoolValueAt"),
    scriptFunction<getBoolValueAt>("getBoolValueAt"),
    scriptFunction<setIntValueAt>("setIntValueAt"),
    scriptFunction<getIntValueAt>("getIntValueAt"),
    scriptFunction<setFloatValueAt>("setFloatValueAt"),
    scriptFunction<getFloatValueAt>("getFloatValueAt"),
    scriptFunction<setPrevTurnLocation>("setPrevTurnLocation"),
    scriptFunction<getPrevTurnLocation>("getPrevTurnLocation"),
    scriptFunction<checkAbility>("checkAbility"),
    scriptFunction<activateAbility>("activateAbility"),
    scriptFunction<inactivateAbility>("inactivateAbility"),
    scriptFunction<resetAbilities>("resetAbilities"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
