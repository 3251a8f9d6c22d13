/*
 * Builds the script table `Actor`, through which Lua reads and changes actors. A function that
 * works on one actor resolves argument 1 with `actorArgument`; when the handle is refused, the
 * getters here return as many nils as they have results and the setters do nothing. Plain members
 * go through the templates `getMember` and `setMember`, and the rest have functions of their own
 * or come from the neighbouring command files. `kActorTable` ties the script names to these
 * functions and to the sub-tables, and `registerTable` installs it in a controller's Lua state.
 */
#include "game/script/ActorCommand.h"

#include "engine/sprite/ZimObject.h"
#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/dungeon/MapCell.h"
#include "game/script/ActorActionCommand.h"
#include "game/script/ActorConditionCommand.h"
#include "game/script/ActorEventCommand.h"
#include "game/script/ActorFloorFunctions.h"
#include "game/script/ActorIdentifiers.h"
#include "game/script/ActorItemCommand.h"
#include "game/script/ActorScriptCalls.h"
#include "game/script/ActorStatusCommand.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptTable.h"
#include "game/script/ScriptValueArgs.h"

#include <memory>
#include <type_traits>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;
using Actor::CActor;

// The condition that makes the player see every other actor as a Lollop.
constexpr int32_t kConditionTrip = 6;
constexpr const char16_t* kTripDisplayDirectory = u"Actor/Enemy/LOLP/LOLP01/";

// A flag argument that counts only when it is exactly true (not merely a true value).
bool exactlyTrue(lua_State* L, int index) {
    // `lua_toboolean` alone is true for everything but nil and false, even for 0. With the type
    // check a script passing 1 gets false here, and so does one that leaves the argument out; only
    // a literal true counts.
    return lua_isboolean(L, index) && lua_toboolean(L, index) != 0;
}

// --- plain members, generated from the accessor pair ---

template <typename V> void pushValue(lua_State* L, V value) {
    // The branch is picked at compile time from the getter's return type. The assertion in the
    // last branch stops the build for a type other than bool, float or int32_t, instead of letting
    // it convert silently; such a member needs a function of its own, as `getUniqueID` has.
    if constexpr (std::is_same_v<V, bool>) {
        Args::pushFlag(L, value);
    } else if constexpr (std::is_same_v<V, float>) {
        Args::pushNumber(L, value);
    } else {
        static_assert(std::is_same_v<V, int32_t>);
        Args::pushInteger(L, value);
    }
}

// The counterpart of `pushValue`, with the same three types. V appears only in the return type, so
// the caller has to name it: `setMember<float, &CActor::setLifeOffset>` reads argument 2 with
// `Args::single`.
template <typename V> V readValue(lua_State* L, int index) {
    if constexpr (std::is_same_v<V, bool>) {
        return Args::flag(L, index);
    } else if constexpr (std::is_same_v<V, float>) {
        return Args::single(L, index);
    } else {
        static_assert(std::is_same_v<V, int32_t>);
        return Args::integer(L, index);
    }
}

// The accessor is a template argument, not a runtime value, so each member gets its own plain
// function that Lua can call without any attached data.
template <auto Get> int getMember(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    // V is deduced by value, so a getter returning a const reference to one of the supported types
    // works as well.
    pushValue(L, (actor->*Get)());
    return 1;
}

// V is spelled out because it fixes the setter's exact signature: a void member function taking
// one V. That also picks the right overload, should a setter have several.
template <typename V, void (CActor::*Set)(V)> int setMember(lua_State* L) {
    if (CActor* actor = actorArgument(L, 1)) {
        (actor->*Set)(readValue<V>(L, 2));
    }
    return 0;
}

// --- identity ---

int getUniqueID(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushUnsigned(L, actor->getUniqueID());
    return 1;
}

int getActorType(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, actor->getActorType());
    return 1;
}

// --- drawing ---

// The draw position of the actor's cell; 0, 0 while it stands on none.
int getDrawPosition(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        // Two nils, to match the two results of the normal path, so `local x, y = ...` has the
        // same shape either way.
        return Args::pushNils(L, 2);
    }
    const Dungeon::CDrawPosition position = actor->getDrawPosition();
    Args::pushNumber(L, position.x);
    Args::pushNumber(L, position.y);
    return 2;
}

// Where the actor's sprites were drawn last frame.
int getActorDrawPosition(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 2);
    }
    Args::pushNumber(L, actor->getScreenPosition().x);
    Args::pushNumber(L, actor->getScreenPosition().y);
    return 2;
}

int setDrawOffset(lua_State* L) {
    if (CActor* actor = actorArgument(L, 1)) {
        // Both coordinates are replaced together. A script that wants to move only one has to pass
        // the other's present value too, which `getDrawOffset` returns.
        actor->setDrawOffset({Args::single(L, 2), Args::single(L, 3)});
    }
    return 0;
}

int getDrawOffset(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 2);
    }
    Args::pushNumber(L, actor->getDrawOffset().x);
    Args::pushNumber(L, actor->getDrawOffset().y);
    return 2;
}

int setDrawPriorityOffset(lua_State* L) {
    if (CActor* actor = actorArgument(L, 1)) {
        actor->setActorDrawPriorityOffset(Args::integer(L, 2));
    }
    return 0;
}

// --- name and directories ---

int setName(lua_State* L) {
    if (CActor* actor = actorArgument(L, 1)) {
        std::u16string name;
        Args::text(L, 2, name);
        // The setter is called whatever `Args::text` reports, unlike the scripted actions, which
        // are dropped when their text is refused.
        actor->setName(name);
    }
    return 0;
}

// The name as the player perceives it; in its colour markup unless the second and last
// argument is false.
int getName(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    const bool colored = Args::hasOptional(L, 2) ? Args::flag(L, 2) : true;
    Args::pushText(L, actor->getName(false, colored));
    return 1;
}

// The actor's own directory, whatever condition the player is in; `getDisplayActorDirectory` is
// the one that takes the condition into account.
int getActorDirectory(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushText(L, actor->getDataDirectory());
    return 1;
}

// A tripping player sees every other actor drawn from the Lollop's sprites.
int getDisplayActorDirectory(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    // Game data and player may both be missing; the test below then fails and the actor's own
    // directory is used.
    const IGameData* data = CGameManager::getInstance()->getGameData();
    const std::shared_ptr<CActor> player = data ? data->getPlayer() : nullptr;
    // The player is told apart by address, so it still sees itself as it is. With condition 6 on
    // the player, an enemy's handle gives the Lollop directory and the player's own handle gives
    // the player's directory.
    if (player != nullptr && player.get() != actor && player->isCondition(kConditionTrip)) {
        Args::pushText(L, kTripDisplayDirectory);
    } else {
        Args::pushText(L, actor->getDataDirectory());
    }
    return 1;
}

int setActionEventScriptFileName(lua_State* L) {
    if (CActor* actor = actorArgument(L, 1)) {
        std::u16string name;
        Args::text(L, 2, name);
        actor->setActionEventScriptFileName(name);
    }
    return 0;
}

int getActionEventScriptFileName(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushText(L, actor->getActionEventScriptFileName());
    return 1;
}

// --- animations and motions ---

int getOriginParam(lua_State* L) {
    CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    // The script gets the address of the object the getter refers to, not a copy, and nothing here
    // keeps that object alive for it. A handle kept beyond the object's life would dangle.
    Args::pushHandle(L, &actor->getOriginParam());
    return 1;
}

// The animation handles live as long as the actor; each is checked as a live animation by the
// tables that take one.
template <auto Get> int getAnimation(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    // An animation the actor does not have gives nil just as a refused handle does, so a script
    // has to test the result before passing it on and cannot tell the two cases apart.
    if (actor == nullptr || (actor->*Get)() == nullptr) {
        return Args::pushNils(L, 1);
    }
    // A bare pointer: ownership stays on the C++ side and the script's handle does not extend the
    // animation's life.
    Args::pushHandle(L, (actor->*Get)().get());
    return 1;
}

int playMotion(lua_State* L) {
    if (CActor* actor = actorArgument(L, 1)) {
        std::u16string name;
        Args::text(L, 2, name);
        // The three switches are strict, so `playMotion(a, name)` passes false for all of them,
        // and so does a call giving 1 instead of true.
        actor->playMotion(name, exactlyTrue(L, 3), exactlyTrue(L, 4), exactlyTrue(L, 5));
    }
    return 0;
}

// --- growth ---

int gradeUp(lua_State* L) {
    if (CActor* actor = actorArgument(L, 1)) {
        actor->gradeUp(Args::integer(L, 2));
    }
    return 0;
}

// This and the two draw scale getters below return constants of the status class. They read no
// argument, so a script can call them without an actor, and they never give nil.
int getMaxGrade(lua_State* L) {
    Args::pushInteger(L, Actor::CActorStatus::kMaxGrade);
    return 1;
}

int getDefaultDrawScale(lua_State* L) {
    Args::pushNumber(L, Actor::CActorStatus::kDefaultDrawScale);
    return 1;
}

int getLevelZeroDrawScale(lua_State* L) {
    Args::pushNumber(L, Actor::CActorStatus::kLevelZeroDrawScale);
    return 1;
}

// --- turn ---

int setEnableScriptTask(lua_State* L) {
    if (CActor* actor = actorArgument(L, 1)) {
        actor->setEnableScriptTask(Args::flag(L, 2));
    }
    return 0;
}

// The remaining turns of the actor in the current round.
int setTurnCount(lua_State* L) {
    if (CActor* actor = actorArgument(L, 1)) {
        // The count is handed over as given, with no range check here; a limit, if one is wanted,
        // has to come from the script or from the actor.
        actor->setTurnCount(Args::integer(L, 2));
    }
    return 0;
}

int getTurnCount(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, actor->getTurnCount());
    return 1;
}

// Scripts reach these as `Actor.Turn.setTurnCount` and `Actor.Turn.getTurnCount`. The table has to
// stand above `kActorTable`, which refers to it, and its end entry has to stay last.
constexpr ScriptTableEntry kTurnTable[] = {
    scriptFunction<setTurnCount>("setTurnCount"),
    scriptFunction<getTurnCount>("getTurnCount"),
    scriptTableEnd(),
};

namespace Floor = ActorFloorFunctions;
namespace Calls = ActorScriptCalls;

// The strings are the names scripts use and need not match the C++ ones: `getBasicAnimation` calls
// `CActor::getAnimation`. Changing a string breaks the scripts that call it, while a C++ function
// can be renamed freely. A new bool, float or int32_t member needs only a `getMember` or
// `setMember` line. New entries go before the end entry; sub-tables such as `kActorActionTable`
// are declared without a length, so that marker is what tells where a table stops.
constexpr ScriptTableEntry kActorTable[] = {
    scriptConstants(registerActorIDs),
    scriptFunction<getUniqueID>("getUniqueID"),
    scriptFunction<getActorType>("getActorType"),
    scriptFunction<getMember<&CActor::getActorID>>("getActorID"),
    scriptFunction<setMember<int32_t, &CActor::setActorID>>("setActorID"),
    scriptFunction<getDrawPosition>("getDrawPosition"),
    scriptFunction<getActorDrawPosition>("getActorDrawPosition"),
    scriptFunction<setName>("setName"),
    scriptFunction<getName>("getName"),
    scriptFunction<setDrawOffset>("setDrawOffset"),
    scriptFunction<getDrawOffset>("getDrawOffset"),
    scriptFunction<getOriginParam>("getOriginParam"),
    scriptFunction<getActorDirectory>("getActorDirectory"),
    scriptFunction<getDisplayActorDirectory>("getDisplayActorDirectory"),
    scriptFunction<getAnimation<&CActor::getAnimation>>("getBasicAnimation"),
    scriptFunction<getAnimation<&CActor::getConditionAnimation>>("getConditionAnimation"),
    scriptFunction<getAnimation<&CActor::getWeaponAnimation>>("getWeaponAnimation"),
    scriptFunction<getAnimation<&CActor::getShieldAnimation>>("getShieldAnimation"),
    scriptFunction<getAnimation<&CActor::getHandAnimation>>("getHandAnimation"),
    scriptFunction<playMotion>("playMotion"),
    scriptFunction<getMember<&CActor::isMotionLock>>("isMotionLock"),
    scriptFunction<setMember<bool, &CActor::setMotionLock>>("setMotionLock"),
    scriptFunction<Calls::callEvent>("callEvent"),
    scriptFunction<ObjectScript::doValidation<actorArgument>>("doValidation"),
    scriptFunction<ObjectScript::callMethod<actorArgument>>("callMethod"),
    scriptFunction<setActionEventScriptFileName>("setActionEventScriptFileName"),
    scriptFunction<getActionEventScriptFileName>("getActionEventScriptFileName"),
    scriptFunction<Calls::talk>("talk"),
    scriptConstants(registerActorSignFunctions),
    scriptFunction<setMember<bool, &CActor::setImmovable>>("setImmovable"),
    scriptFunction<getMember<&CActor::isImmovable>>("isImmovable"),
    scriptFunction<getMember<&CActor::getMaxLevel>>("getMaxLevel"),
    scriptFunction<setMember<int32_t, &CActor::setMaxLevel>>("setMaxLevel"),
    scriptFunction<setMember<float, &CActor::setLifeOffset>>("setLifeOffset"),
    scriptFunction<getMember<&CActor::getLifeOffset>>("getLifeOffset"),
    scriptFunction<setMember<float, &CActor::setAttackOffset>>("setAttackOffset"),
    scriptFunction<getMember<&CActor::getAttackOffset>>("getAttackOffset"),
    scriptFunction<setMember<float, &CActor::setDefenseOffset>>("setDefenseOffset"),
    scriptFunction<getMember<&CActor::getDefenseOffset>>("getDefenseOffset"),
    scriptFunction<setMember<int32_t, &CActor::setExpOffset>>("setExpOffset"),
    scriptFunction<getMember<&CActor::getExpOffset>>("getExpOffset"),
    scriptFunction<setMember<float, &CActor::setLifeLimit>>("setLifeLimit"),
    scriptFunction<getMember<&CActor::getLifeLimit>>("getLifeLimit"),
    scriptFunction<setMember<float, &CActor::setAttackLimit>>("setAttackLimit"),
    scriptFunction<getMember<&CActor::getAttackLimit>>("getAttackLimit"),
    scriptFunction<setMember<float, &CActor::setDefenseLimit>>("setDefenseLimit"),
    scriptFunction<getMember<&CActor::getDefenseLimit>>("getDefenseLimit"),
    scriptFunction<setMember<int32_t, &CActor::setExpLimit>>("setExpLimit"),
    scriptFunction<getMember<&CActor::getExpLimit>>("getExpLimit"),
    scriptFunction<gradeUp>("gradeUp"),
    scriptFunction<getMaxGrade>("getMaxGrade"),
    scriptFunction<setMember<bool, &CActor::setBlownOut>>("setBlownOut"),
    scriptFunction<getMember<&CActor::isBlownOut>>("isBlownOut"),
    scriptFunction<Floor::getCellPoint>("getCellPoint"),
    scriptFunction<Floor::getRoom>("getRoom"),
    scriptFunction<getDefaultDrawScale>("getDefaultDrawScale"),
    scriptFunction<getLevelZeroDrawScale>("getLevelZeroDrawScale"),
    scriptFunction<Floor::isThrough>("isThrough"),
    scriptFunction<Floor::isMovable>("isMovable"),
    scriptSubTable("Status", kActorStatusTable),
    scriptSubTable("Condition", kActorConditionTable),
    scriptSubTable("Action", kActorActionTable),
    scriptFunction<Floor::endTurn>("endTurn"),
    scriptFunction<Floor::endPlayerTurn>("endPlayerTurn"),
    scriptFunction<setEnableScriptTask>("setEnableScriptTask"),
    scriptFunction<Floor::isPinch>("isPinch"),
    scriptFunction<getMember<&CActor::isAlive>>("isAlive"),
    scriptFunction<Floor::findPath>("findPath"),
    scriptFunction<Floor::setMarker>("setMarker"),
    scriptFunction<Floor::isMarker>("isMarker"),
    scriptFunction<setDrawPriorityOffset>("setDrawPriorityOffset"),
    scriptSubTable("Item", kActorItemTable),
    scriptSubTable("Event", kActorEventTable),
    scriptSubTable("Turn", kTurnTable),
    scriptTableEnd(),
};

} // namespace

// A null controller gives false before its Lua state is asked for; otherwise the result is that of
// `registerScriptTable`, so the caller learns of either failure in the same way.
bool CActorCommand::registerTable(CScriptController* controller) {
    return controller != nullptr && registerScriptTable(controller->getLuaState(), "Actor", kActorTable);
}

} // namespace Fenmoor::ScriptCommand
