/*
 * Binds an actor's status block to Lua: the table at the end maps script names to C functions that
 * read or write it. A call turns argument 1 into a live actor, takes the status out of it, then
 * reads its further arguments and pushes its results. Plain fields can go through templated
 * accessors, while a bit mask, an index or a second effect needs a function of its own. Nothing is
 * kept between calls. The movement value and the pass-through bit of a cell type share one byte,
 * so a setter for one has to carry over the other's part.
 */
#include "game/script/ActorStatusCommand.h"

#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/data/record/RecordManager.h"
#include "game/script/FieldAccessors.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"

namespace Fenmoor::ScriptCommand {

// The handle comes from the script and may outlive its actor, so it is looked up among the live
// actors before anything is read through it. A null or stale handle ends as null, which callers
// must test for.
Actor::CActor* actorArgument(lua_State* L, int index) {
    auto* actor = ScriptArgs::handle<Actor::CActor>(L, index);
    return Tavrin::System::TvLiveObjects<Actor::CActor>::isLive(actor) ? actor : nullptr;
}

namespace {

namespace Args = ScriptArgs;
using Actor::CActorStatus;

// The player's level-up event for the records.
constexpr int32_t kUnlockLevelUp = 2;
// The top bit of a cell type's byte marks pass-through; the low seven bits hold the movement
// value, 0 to 127. A byte of 0x83 is movement value 3 with pass-through on.
constexpr uint8_t kThroughBit = 0x80;

// The status belongs to the actor, so the pointer is good only as long as the actor lives; use it
// within the call and don't store it.
CActorStatus* statusArgument(lua_State* L, int index) {
    Actor::CActor* actor = actorArgument(L, index);
    return actor != nullptr ? &actor->getActorStatus() : nullptr;
}

// Field accessors of the status.
template <auto Set> constexpr lua_CFunction setField = Field::set<statusArgument, Set>;
// Both templates take a member function pointer of the status and yield a ready lua_CFunction at
// compile time, with statusArgument as the step that finds the object. A field that needs no more
// than a plain read or write can be bound straight in the table.
template <auto Get> constexpr lua_CFunction getField = Field::get<statusArgument, Get>;

// A bit number taken modulo 32, negative numbers included.
uint32_t bitOf(lua_State* L, int index) {
    // The cast to unsigned comes before the mask, so the shift count stays in 0..31 and the shift
    // is defined: 33 gives bit 1, and -1 gives bit 31, the top one.
    return 1u << (static_cast<uint32_t>(Args::integer(L, index)) & 31u);
}

// Life crosses as an integer, the float truncated toward zero.
int getLife(lua_State* L) {
    const CActorStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    const float life = status->getLife();
    // Converting a float outside the int32_t range is undefined, so both ends are clamped first.
    // 2147483520 is the largest float below 2^31; from there up the script gets 2147483647. In
    // between the fraction is dropped: 12.9 gives 12 and -0.5 gives 0.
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
    // Level 1 unlocks nothing. The test looks at the new level only, not at the old one, so
    // setting 5 and later 3 asks for the unlock both times.
    if (level >= 2 && actor->getActorType() == Actor::CActor::ActorType_Player) {
        if (Record::RecordManager* records = getScriptHost()->getRecordManager()) {
            records->unlock(kUnlockLevelUp, actor);
        }
    }
    return 0;
}

int getMaxPower(lua_State* L) {
    const CActorStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    // Goes out as unsigned, matching the cast in setMaxPower, so a value above 2147483647 doesn't
    // reach the script as a negative number.
    Args::pushUnsigned(L, status->getMaxPower());
    return 1;
}

int setMaxPower(lua_State* L) {
    if (CActorStatus* status = statusArgument(L, 1)) {
        // A negative number wraps in the cast: -1 is passed on as 4294967295.
        status->setMaxPower(static_cast<uint32_t>(Args::integer(L, 2)));
    }
    return 0;
}

// Drops all 32 category bits at once. The origin weights that setCategory also writes are not
// written here.
int clearCategory(lua_State* L) {
    if (CActorStatus* status = statusArgument(L, 1)) {
        status->setCategory(0);
    }
    return 0;
}

// Reads one category as a flag, not the mask. The number goes through bitOf, so 33 asks about the
// same bit as 1.
int getCategory(lua_State* L) {
    const CActorStatus* status = statusArgument(L, 1);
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
    // The bit and the weight use the argument differently: the bit wraps modulo 32, while the
    // weight needs the number itself to be in range. Category 5 changes bit 5 and weight 5, 30
    // changes bit 30 alone, and 33 changes bit 1 but no weight.
    const uint32_t bit = bitOf(L, 2);
    status.setCategory(on ? status.getCategory() | bit : status.getCategory() & ~bit);
    if (category >= 0 && category < static_cast<int32_t>(COriginParam::kCategoryCount)) {
        // This call gives only full or no weight; a fraction set earlier on the same weight is
        // replaced.
        actor->getOriginParam().setWeight(static_cast<uint32_t>(category), on ? 1.0f : 0.0f);
    }
    return 0;
}

int getStabilityState(lua_State* L) {
    const CActorStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, (status->getStabilityState() & bitOf(L, 2)) != 0);
    return 1;
}

// Reads the mask, changes the one bit and writes the whole back, so the other 31 states stay as
// they are. With the mask at 0b0101, state 1 turned on gives 0b0111 and state 2 turned off gives
// 0b0001.
int setStabilityState(lua_State* L) {
    if (CActorStatus* status = statusArgument(L, 1)) {
        const uint32_t bit = bitOf(L, 2);
        const uint32_t bits = status->getStabilityState();
        status->setStabilityState(Args::flag(L, 3) ? bits | bit : bits & ~bit);
    }
    return 0;
}

// Movement values and pass-through bits alike.
int clearMovableCellTypes(lua_State* L) {
    if (CActorStatus* status = statusArgument(L, 1)) {
        status->clearMovableCellTypes();
    }
    return 0;
}

// Gives the whole byte, pass-through bit included: movement value 1 with the bit set reads as 129.
// getThroughCellTypes gives the bit alone.
int getMovableCellTypes(lua_State* L) {
    const CActorStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, status->getMovableCellType(static_cast<uint32_t>(Args::integer(L, 2))));
    return 1;
}

// A number given as the third and last argument is the whole byte; otherwise a flag gives 1 or
// 0. The pass-through bit already set stays set.
int setMovableCellTypes(lua_State* L) {
    CActorStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        return 0;
    }
    const auto type = static_cast<uint32_t>(Args::integer(L, 2));
    uint8_t value = 0;
    // lua_type tells real numbers from numeric strings, which lua_isnumber would accept; a string
    // therefore goes to the flag branch. A number keeps its low byte, so 300 is stored as 44, and
    // one with bit 0x80 in that byte turns pass-through on.
    if (lua_gettop(L) == 3 && lua_type(L, 3) == LUA_TNUMBER) {
        value = static_cast<uint8_t>(static_cast<uint32_t>(Args::integer(L, 3)) & 0xFFu);
    } else {
        value = Args::flag(L, 3) ? 1 : 0;
    }
    // Without this a new movement value would wipe pass-through: with 0x83 stored, writing 5 gives
    // 0x85. The bit can only be added here; setThroughCellTypes turns it off.
    if ((status->getMovableCellType(type) & kThroughBit) != 0) {
        value |= kThroughBit;
    }
    status->setMovableCellType(type, value);
    return 0;
}

int getThroughCellTypes(lua_State* L) {
    const CActorStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(
        L, (status->getMovableCellType(static_cast<uint32_t>(Args::integer(L, 2))) & kThroughBit) != 0);
    return 1;
}

int setThroughCellTypes(lua_State* L) {
    if (CActorStatus* status = statusArgument(L, 1)) {
        const auto type = static_cast<uint32_t>(Args::integer(L, 2));
        // Strips the bit first so that off needs no further step: 0x85 becomes 0x05, and on puts
        // the bit back over the same movement value.
        const uint8_t cost = status->getMovableCellType(type) & 0x7F;
        status->setMovableCellType(type, Args::flag(L, 3) ? cost | kThroughBit : cost);
    }
    return 0;
}

int setScale(lua_State* L) {
    if (CActorStatus* status = statusArgument(L, 1)) {
        status->setScale(Args::single(L, 2));
    }
    return 0;
}

int setTargetUniqueID(lua_State* L) {
    if (CActorStatus* status = statusArgument(L, 1)) {
        status->setTargetUniqueID(Args::integer(L, 2));
    }
    return 0;
}

int setDirection(lua_State* L) {
    if (CActorStatus* status = statusArgument(L, 1)) {
        status->setDirection(Args::integer(L, 2));
    }
    return 0;
}

// The index for the numbered values and the abilities is argument 2 as unsigned, so -1 reaches the
// status as 4294967295. It does not wrap modulo 32 as bitOf does.
uint32_t indexOf(lua_State* L) {
    return static_cast<uint32_t>(Args::integer(L, 2));
}

int setBoolValueAt(lua_State* L) {
    if (CActorStatus* status = statusArgument(L, 1)) {
        status->setBoolValueAt(indexOf(L), Args::flag(L, 3));
    }
    return 0;
}

int getBoolValueAt(lua_State* L) {
    const CActorStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, status->getBoolValueAt(indexOf(L)));
    return 1;
}

int setIntValueAt(lua_State* L) {
    if (CActorStatus* status = statusArgument(L, 1)) {
        status->setIntValueAt(indexOf(L), Args::integer(L, 3));
    }
    return 0;
}

int getIntValueAt(lua_State* L) {
    const CActorStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, status->getIntValueAt(indexOf(L)));
    return 1;
}

int setFloatValueAt(lua_State* L) {
    if (CActorStatus* status = statusArgument(L, 1)) {
        status->setFloatValueAt(indexOf(L), Args::single(L, 3));
    }
    return 0;
}

int getFloatValueAt(lua_State* L) {
    const CActorStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushNumber(L, status->getFloatValueAt(indexOf(L)));
    return 1;
}

int setPrevTurnLocation(lua_State* L) {
    if (CActorStatus* status = statusArgument(L, 1)) {
        status->setPrevTurnLocation(Args::integer(L, 2), Args::integer(L, 3));
    }
    return 0;
}

int getPrevTurnLocation(lua_State* L) {
    const CActorStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        // Two nils, so a script that takes x and y in one assignment gets the same number of
        // results in either case.
        return Args::pushNils(L, 2);
    }
    Args::pushInteger(L, status->getPrevTurnLocationX());
    Args::pushInteger(L, status->getPrevTurnLocationY());
    return 2;
}

int checkAbility(lua_State* L) {
    const CActorStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, status->checkAbility(indexOf(L)));
    return 1;
}

int activateAbility(lua_State* L) {
    if (CActorStatus* status = statusArgument(L, 1)) {
        status->activateAbility(indexOf(L));
    }
    return 0;
}

int inactivateAbility(lua_State* L) {
    if (CActorStatus* status = statusArgument(L, 1)) {
        status->inactivateAbility(indexOf(L));
    }
    return 0;
}

int resetAbilities(lua_State* L) {
    if (CActorStatus* status = statusArgument(L, 1)) {
        status->resetAbilities();
    }
    return 0;
}

} // namespace

// Name and function pairs, closed by the end mark, which must stay last because the declaration in
// the header carries no length. clearThroughCellTypes and clearMovableCellTypes are the same
// function, so either name wipes the movement values and the pass-through bits together. The
// getTotal functions have no setter here.
const ScriptTableEntry kActorStatusTable[] = {
    scriptFunction<setDirection>("setDirection"),
    scriptFunction<getField<&CActorStatus::getDirection>>("getDirection"),
    scriptFunction<setField<&CActorStatus::setTurnCount>>("setTurnCount"),
    scriptFunction<getField<&CActorStatus::getTurnCount>>("getTurnCount"),
    scriptFunction<setLevel>("setLevel"),
    scriptFunction<getField<&CActorStatus::getLevel>>("getLevel"),
    scriptFunction<setField<&CActorStatus::setMaxLife>>("setMaxLife"),
    scriptFunction<getField<&CActorStatus::getMaxLife>>("getMaxLife"),
    scriptFunction<setField<&CActorStatus::setLife>>("setLife"),
    scriptFunction<getLife>("getLife"),
    scriptFunction<setField<&CActorStatus::setMaxHungerPoint>>("setMaxHungerPoint"),
    scriptFunction<getField<&CActorStatus::getMaxHungerPoint>>("getMaxHungerPoint"),
    scriptFunction<setField<&CActorStatus::setHungerPoint>>("setHungerPoint"),
    scriptFunction<getField<&CActorStatus::getHungerPoint>>("getHungerPoint"),
    scriptFunction<setField<&CActorStatus::setMaxForce>>("setMaxForce"),
    scriptFunction<getField<&CActorStatus::getMaxForce>>("getMaxForce"),
    scriptFunction<setField<&CActorStatus::setForce>>("setForce"),
    scriptFunction<getField<&CActorStatus::getForce>>("getForce"),
    scriptFunction<setField<&CActorStatus::setBaseAttack>>("setBaseAttack"),
    scriptFunction<getField<&CActorStatus::getBaseAttack>>("getBaseAttack"),
    scriptFunction<setField<&CActorStatus::setAttack>>("setAttack"),
    scriptFunction<getField<&CActorStatus::getAttack>>("getAttack"),
    scriptFunction<setField<&CActorStatus::setBaseDefense>>("setBaseDefense"),
    scriptFunction<getField<&CActorStatus::getBaseDefense>>("getBaseDefense"),
    scriptFunction<setField<&CActorStatus::setDefense>>("setDefense"),
    scriptFunction<getField<&CActorStatus::getDefense>>("getDefense"),
    scriptFunction<setField<&CActorStatus::setPower>>("setPower"),
    scriptFunction<getField<&CActorStatus::getPower>>("getPower"),
    scriptFunction<setMaxPower>("setMaxPower"),
    scriptFunction<getMaxPower>("getMaxPower"),
    scriptFunction<setField<&CActorStatus::setEXP>>("setEXP"),
    scriptFunction<getField<&CActorStatus::getEXP>>("getEXP"),
    scriptFunction<setField<&CActorStatus::setGrade>>("setGrade"),
    scriptFunction<getField<&CActorStatus::getGrade>>("getGrade"),
    scriptFunction<setField<&CActorStatus::setLifeRate>>("setLifeRate"),
    scriptFunction<getField<&CActorStatus::getLifeRate>>("getLifeRate"),
    scriptFunction<setField<&CActorStatus::setHungerPointRate>>("setHungerPointRate"),
    scriptFunction<getField<&CActorStatus::getHungerPointRate>>("getHungerPointRate"),
    scriptFunction<setField<&CActorStatus::setForceRate>>("setForceRate"),
    scriptFunction<getField<&CActorStatus::getForceRate>>("getForceRate"),
    scriptFunction<setField<&CActorStatus::setAttackRate>>("setAttackRate"),
    scriptFunction<getField<&CActorStatus::getAttackRate>>("getAttackRate"),
    scriptFunction<setField<&CActorStatus::setDefenseRate>>("setDefenseRate"),
    scriptFunction<getField<&CActorStatus::getDefenseRate>>("getDefenseRate"),
    scriptFunction<setField<&CActorStatus::setLifeExtension>>("setLifeExtension"),
    scriptFunction<getField<&CActorStatus::getLifeExtension>>("getLifeExtension"),
    scriptFunction<setField<&CActorStatus::setHungerPointExtension>>("setHungerPointExtension"),
    scriptFunction<getField<&CActorStatus::getHungerPointExtension>>("getHungerPointExtension"),
    scriptFunction<setField<&CActorStatus::setForceExtension>>("setForceExtension"),
    scriptFunction<getField<&CActorStatus::getForceExtension>>("getForceExtension"),
    scriptFunction<setField<&CActorStatus::setAttackExtension>>("setAttackExtension"),
    scriptFunction<getField<&CActorStatus::getAttackExtension>>("getAttackExtension"),
    scriptFunction<setField<&CActorStatus::setDefenseExtension>>("setDefenseExtension"),
    scriptFunction<getField<&CActorStatus::getDefenseExtension>>("getDefenseExtension"),
    scriptFunction<getField<&CActorStatus::getTotalMaxLife>>("getTotalMaxLife"),
    scriptFunction<getField<&CActorStatus::getTotalMaxHungerPoint>>("getTotalMaxHungerPoint"),
    scriptFunction<getField<&CActorStatus::getTotalMaxForce>>("getTotalMaxForce"),
    scriptFunction<getField<&CActorStatus::getTotalForce>>("getTotalForce"),
    scriptFunction<getField<&CActorStatus::getTotalAttack>>("getTotalAttack"),
    scriptFunction<getField<&CActorStatus::getTotalDefense>>("getTotalDefense"),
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
    scriptFunction<getField<&CActorStatus::getScale>>("getScale"),
    scriptFunction<setTargetUniqueID>("setTargetUniqueID"),
    scriptFunction<getField<&CActorStatus::getTargetUniqueID>>("getTargetUniqueID"),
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
