/*
 * Lets scripts describe damage to an actor, work it out, apply it and read the result. The usual
 * path is a setter that clears the actor's damage parameters and writes the kind of damage, then
 * calculate or execute, which add the source and run the calculator. Parameters and result live in
 * the actor's calculator and so last from one Lua call to the next; order matters, since a kind
 * setter clears the parameters first. The origin parameters are apart from this: they sit in the
 * command object and are reached by their own handle, not through an actor.
 */
#include "game/script/DamageCalculateCommand.h"

#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/actor/ItemAbility.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/TurnController.h"
#include "game/item/DamageCalculate.h"
#include "game/item/DamageTexts.h"
#include "game/item/Item.h"
#include "game/script/ActorStatusCommand.h"
#include "game/script/ItemCommand.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptTable.h"
#include "game/script/SignCommand.h"

#include <cstring>
#include <string>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;
using Actor::CActor;

// Argument 1 is the actor whose calculator does the work, not the attacker, which comes in later
// as the source. For a dead actor this is null, and the functions below then do nothing or return
// nil.
CDamageCalculate* calculatorArgument(lua_State* L) {
    CActor* actor = actorArgument(L, 1);
    return actor != nullptr ? &actor->getDamageCalculate() : nullptr;
}

CDamageParam* paramArgument(lua_State* L) {
    CDamageCalculate* calculator = calculatorArgument(L);
    return calculator != nullptr ? &calculator->getDamageParam() : nullptr;
}

Dungeon::CLandform* landformArgument(lua_State* L, int index) {
    auto* landform = Args::handle<Dungeon::CLandform>(L, index);
    return Tavrin::System::TvLiveObjects<Dungeon::CLandform>::isLive(landform) ? landform : nullptr;
}

// Argument 1 here is a handle such as getOriginParam gives, not an actor. It is accepted only
// while it is among the live origin parameters.
COriginParam* originArgument(lua_State* L) {
    auto* param = Args::handle<COriginParam>(L, 1);
    return Tavrin::System::TvLiveObjects<COriginParam>::isLive(param) ? param : nullptr;
}

// A category number of argument 2 that names one of the 24 weights; -1 for any other.
int32_t categoryArgument(lua_State* L) {
    const int32_t category = Args::integer(L, 2);
    return category >= 0 && category < static_cast<int32_t>(kActorCategoryCount) ? category : -1;
}

// Field `name` of the table at `index` pushed on the stack (nil when the value is no table).
void pushField(lua_State* L, int index, const char* name) {
    if (lua_istable(L, index)) {
        lua_getfield(L, index, name);
    } else {
        lua_pushnil(L);
    }
}

// The text of `key` of the table at `index`, empty when it has none.
std::string keyOf(lua_State* L, int index) {
    pushField(L, index, "key");
    // Copied before the pop: once the value is off the stack Lua may collect the string, and a
    // view into it would dangle.
    const std::string key(Args::narrowText(L, -1));
    lua_pop(L, 1);
    return key;
}

// The `value` of the table at `index` read by the reader.
template <typename Read> auto valueOf(lua_State* L, int index, Read read) {
    pushField(L, index, "value");
    // Read while the value is still on the stack; the reader gets index -1 because pushField has
    // just left it on top.
    const auto value = read(L, -1);
    lua_pop(L, 1);
    return value;
}

void setField(lua_State* L, const char* name, double value) {
    // The table must be on top when this is called; the pushed number moves it to -2, and
    // lua_setfield pops the number again.
    lua_pushnumber(L, value);
    lua_setfield(L, -2, name);
}

// Names the source of the damage from the arguments (a, source type, source, [name]).
void prepareSource(lua_State* L, CDamageParam& param) {
    std::u16string name;
    // The name counts only with exactly four arguments. Otherwise it stays empty, and the
    // assignment at the end still replaces the name of an earlier call.
    if (lua_gettop(L) == 4) {
        Args::text(L, 4, name);
    }
    CDamageSource& source = param.source;
    source.sourceType = Args::integer(L, 2);
    switch (source.sourceType) {
    case DamageSource_Actor: {
        // A missing attacker leaves the damage without an origin (ID 0).
        CActor* attacker = actorArgument(L, 3);
        source.originActor = attacker;
        source.uniqueID = attacker != nullptr ? attacker->getUniqueID() : 0;
        break;
    }
    case DamageSource_Item: {
        Item::CItem* item = itemArgument(L, 3);
        source.originItem = item;
        source.uniqueID = item != nullptr ? item->getUniqueID() : 0;
        // An item the player carries or stands on was thrown or used by the player.
        const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
        CActor* player = dungeon != nullptr ? dungeon->getPlayer() : nullptr;
        if (item != nullptr && player != nullptr) {
            const Dungeon::CMapCell* cell = player->getCell();
            // Carried is tested first, then the item lying on the player's own cell. Only
            // originActor becomes the player; uniqueID stays the item's, so the two fields name
            // different things for an item source.
            if (player->findItem(item) != nullptr ||
                (cell != nullptr && cell->findObject(Dungeon::CellObjectType_Item) == item)) {
                source.originActor = player;
            }
        }
        break;
    }
    case DamageSource_Landform:
        source.originLandform = landformArgument(L, 3);
        break;
    default:
        break;
    }
    source.name = name;
}

int execute(lua_State* L) {
    CDamageCalculate* calculator = calculatorArgument(L);
    if (calculator == nullptr) {
        return 0;
    }
    // The number of arguments picks the form: the actor alone applies the stored result, ten
    // arguments apply a result the script spells out, and any other count is read as a source for
    // a full run of the calculator.
    const int count = lua_gettop(L);
    if (count == 1) {
        calculator->applyResult(calculator->getDamageResult());
        return 0;
    }
    if (count == 10) {
        // Built apart from the calculator's stored result. Arguments 2 to 10 are hit, critical,
        // amount, damage type, source type, name, actor, item and landform.
        CDamageResult result;
        result.hit = Args::flag(L, 2);
        result.critical = Args::flag(L, 3);
        result.amount = Args::single(L, 4);
        result.source.damageType = Args::integer(L, 5);
        result.source.sourceType = Args::integer(L, 6);
        Args::text(L, 7, result.source.name);
        result.source.originActor = actorArgument(L, 8);
        // The ID is taken from the live actor and not from the script, so the two agree; without
        // an actor it is 0, even when an item is given.
        result.source.uniqueID =
            result.source.originActor != nullptr ? result.source.originActor->getUniqueID() : 0;
        result.source.originItem = itemArgument(L, 9);
        result.source.originLandform = landformArgument(L, 10);
        calculator->applyResult(result);
        return 0;
    }
    prepareSource(L, calculator->getDamageParam());
    calculator->execute();
    return 0;
}

int calculate(lua_State* L) {
    CDamageCalculate* calculator = calculatorArgument(L);
    if (calculator == nullptr) {
        return 0;
    }
    // Takes the same source arguments as execute but calls only calculate, so the script can look
    // at the stored result and then apply it with execute(a).
    prepareSource(L, calculator->getDamageParam());
    calculator->calculate();
    return 0;
}

int getOriginParam(lua_State* L) {
    CDamageCalculateCommand* self = CDamageCalculateCommand::getInstance(L);
    // The address is that of a member of the command object, so calls that find the same object
    // share one set of weights.
    Args::pushHandle(L, self != nullptr ? &self->getOriginParam() : nullptr);
    return 1;
}

int clearDamageResult(lua_State* L) {
    if (CDamageCalculate* calculator = calculatorArgument(L)) {
        calculator->getDamageResult().reset();
    }
    return 0;
}

int getDamageResult(lua_State* L) {
    CDamageCalculate* calculator = calculatorArgument(L);
    if (calculator == nullptr) {
        return Args::pushNils(L, 1);
    }
    // A result handed to a script (the damage action's) is read only while it is a live result.
    const CDamageResult* result = &calculator->getDamageResult();
    if (lua_gettop(L) == 2) {
        // With two arguments the given handle replaces the stored result; a dead one gives nil and
        // doesn't fall back to the stored result.
        void* handle = Args::handle(L, 2);
        result = Tavrin::System::TvLiveObjects<CDamageResult>::isLive(handle)
                     ? static_cast<CDamageResult*>(handle)
                     : nullptr;
        if (result == nullptr) {
            return Args::pushNils(L, 1);
        }
    }
    const CDamageSource& source = result->source;
    // The pointer may outlast the actor, so it is checked first. For an item source this can be
    // the player that prepareSource named; for an actor source the lookup by ID below replaces it.
    CActor* attacker =
        Tavrin::System::TvLiveObjects<CActor>::isLive(source.originActor) ? source.originActor : nullptr;
    if (source.sourceType == DamageSource_Actor) {
        // Looked up again: an attacker that left the floor reads as null.
        const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
        const Dungeon::CTurnController* turns =
            dungeon != nullptr ? dungeon->getTurnController().get() : nullptr;
        attacker = turns != nullptr ? turns->getActorFromUniqueID(source.uniqueID) : nullptr;
    }
    // Each table is filled while on top of the stack and then set into the one beneath it, so the
    // pushes and lua_setfield calls have to stay balanced. The outer table gets six fields, two of
    // them tables: damageSource, and damageParam with condition inside it.
    lua_createtable(L, 0, 6);
    Args::pushFlag(L, result->hit);
    lua_setfield(L, -2, "isHit");
    Args::pushFlag(L, result->critical);
    lua_setfield(L, -2, "isCritical");
    setField(L, "fDamage", result->amount);
    // The same amount goes out twice, as the raw float in fDamage and as whole points in iDamage.
    Args::pushInteger(L, wholeDamagePoints(result->amount));
    lua_setfield(L, -2, "iDamage");

    lua_createtable(L, 0, 7);
    Args::pushInteger(L, source.damageType);
    lua_setfield(L, -2, "damageID");
    Args::pushInteger(L, source.sourceType);
    lua_setfield(L, -2, "sourceType");
    Args::pushText(L, source.name);
    lua_setfield(L, -2, "strDamageName");
    Args::pushUnsigned(L, source.uniqueID);
    lua_setfield(L, -2, "uniqueID");
    Args::pushHandle(L, attacker);
    lua_setfield(L, -2, "pOriginActor");
    Args::pushHandle(L, source.originItem);
    lua_setfield(L, -2, "pOriginItem");
    Args::pushHandle(L, source.originLandform);
    lua_setfield(L, -2, "pOriginLandform");
    lua_setfield(L, -2, "damageSource");

    lua_createtable(L, 0, 1);
    lua_createtable(L, 0, 2);
    Args::pushInteger(L, result->parameter.conditionType);
    lua_setfield(L, -2, "conditionType");
    Args::pushInteger(L, result->parameter.turnCount);
    lua_setfield(L, -2, "turnCount");
    lua_setfield(L, -2, "condition");
    lua_setfield(L, -2, "damageParam");
    return 1;
}

// For kinds that need no values of their own. The type is written after the clear, so that the
// clear can't undo it.
template <int32_t Type> int setKind(lua_State* L) {
    if (CDamageParam* param = paramArgument(L)) {
        param->clear();
        param->source.damageType = Type;
    }
    return 0;
}

int setActorStatusDamageParam(lua_State* L) {
    CDamageParam* param = paramArgument(L);
    if (param == nullptr) {
        return 0;
    }
    param->clear();
    param->source.damageType = DamageType_ActorStatus;
    // Argument 2 is a table such as {key = "attack", value = 3}, one field per call. Because of
    // the clear above, a second call with another key doesn't add to the first. An unknown key
    // sets no field, only the damage type.
    const std::string key = keyOf(L, 2);
    const struct {
        const char* key;
        int32_t* field;
    } integers[] = {{"level", &param->level},    {"maxForce", &param->maxForce}, {"force", &param->force},
                    {"power", &param->power},    {"grade", &param->grade},       {"attack", &param->attack},
                    {"defense", &param->defense}};
    const struct {
        const char* key;
        float* field;
    } floats[] = {{"maxLife", &param->maxLife},
                  {"life", &param->life},
                  {"maxHungerPoint", &param->maxHungerPoint},
                  {"hungerPoint", &param->hungerPoint}};
    for (const auto& entry : integers) {
        if (key == entry.key) {
            *entry.field = valueOf(L, 2, Args::integer);
        }
    }
    for (const auto& entry : floats) {
        if (key == entry.key) {
            *entry.field = valueOf(L, 2, Args::single);
        }
    }
    return 0;
}

int setFixedDamageParam(lua_State* L) {
    CDamageParam* param = paramArgument(L);
    if (param == nullptr) {
        return 0;
    }
    const bool kill = Args::hasOptional(L, 3) && Args::flag(L, 3);
    param->clear();
    param->source.damageType = DamageType_Fixed;
    param->fixedAmount = Args::single(L, 2);
    param->kill = kill;
    return 0;
}

int setConditionDamageParam(lua_State* L) {
    CDamageParam* param = paramArgument(L);
    if (param == nullptr) {
        return 0;
    }
    param->clear();
    param->source.damageType = DamageType_Condition;
    param->conditionType = Args::integer(L, 2);
    param->turnCount = Args::hasOptional(L, 3) ? Args::integer(L, 3) : 0;
    return 0;
}

int setDanmakuDamageParam(lua_State* L) {
    CDamageParam* param = paramArgument(L);
    if (param == nullptr) {
        return 0;
    }
    param->clear();
    param->source.damageType = DamageType_Danmaku;
    param->danmakuValue1 = Args::integer(L, 2);
    param->danmakuValue2 = Args::integer(L, 3);
    return 0;
}

int clearFinalDamageParam(lua_State* L) {
    if (CDamageParam* param = paramArgument(L)) {
        param->resetRates();
    }
    return 0;
}

// Argument 2 is either a number, the damage rate, with optional flags for penetration and
// critical, or a table naming one rate to change. (a, 1.5, true) gives damage 1.5, penetration
// 100, critical 0 and the default hit rate; a true fourth argument makes critical 100 as well.
int setFinalDamageParam(lua_State* L) {
    CDamageParam* param = paramArgument(L);
    if (param == nullptr) {
        return 0;
    }
    float damage = 0.0f;
    float penetration = 0.0f;
    float critical = 0.0f;
    float hit = CDamageParam::kDefaultHitRate;
    const int count = lua_gettop(L);
    if (count == 4) {
        penetration = Args::flag(L, 3) ? 100.0f : 0.0f;
        critical = Args::flag(L, 4) ? 100.0f : 0.0f;
    } else if (count == 3) {
        penetration = Args::flag(L, 3) ? 100.0f : 0.0f;
    }
    if (lua_istable(L, 2)) {
        // One rate changes; the others stay as they are.
        damage = param->damageRate;
        penetration = param->penetrationRate;
        critical = param->criticalRate;
        hit = param->hitRate;
        const std::string key = keyOf(L, 2);
        const float value = valueOf(L, 2, Args::single);
        // All four rates are written back at the end, so a key that matches none of these leaves
        // them unchanged.
        if (key == "damageRate") {
            damage = value;
        } else if (key == "penetrationRate") {
            penetration = value;
        } else if (key == "criticalRate") {
            critical = value;
        } else if (key == "hitRate") {
            hit = value;
        }
    } else if (lua_isnumber(L, 2)) {
        // lua_isnumber also accepts a numeric string. If argument 2 is neither table nor number,
        // the damage rate becomes 0.
        damage = Args::single(L, 2);
    }
    param->damageRate = damage;
    param->penetrationRate = penetration;
    param->criticalRate = critical;
    param->hitRate = hit;
    return 0;
}

int getFinalDamageParam(lua_State* L) {
    const CDamageParam* param = paramArgument(L);
    if (param == nullptr) {
        return Args::pushNils(L, 1);
    }
    lua_createtable(L, 0, 5);
    setField(L, "magnification", param->damageRate);
    setField(L, "damageRate", param->damageRate);
    setField(L, "criticalRate", param->criticalRate);
    setField(L, "penetrationRate", param->penetrationRate);
    setField(L, "hitRate", param->hitRate);
    return 1;
}

int setItemStatusDamageParam(lua_State* L) {
    CDamageParam* param = paramArgument(L);
    if (param == nullptr) {
        return 0;
    }
    param->clear();
    param->source.damageType = DamageType_ItemStatus;
    pushField(L, 2, "item");
    // The item must be resolved while the field is on the stack. A missing or dead item gives
    // null, and the key is still applied.
    param->item = itemArgument(L, -1);
    lua_pop(L, 1);
    const std::string key = keyOf(L, 2);
    const struct {
        const char* key;
        int32_t* field;
    } fields[] = {{"attack", &param->itemAttack},        {"defense", &param->itemDefense},
                  {"slotCount", &param->slotCount},      {"curse", &param->curse},
                  {"blessed", &param->blessed},          {"frozen", &param->frozen},
                  {"unidentified", &param->unidentified}};
    for (const auto& entry : fields) {
        if (key == entry.key) {
            *entry.field = valueOf(L, 2, Args::integer);
        }
    }
    return 0;
}

int setSignStatusDamageParam(lua_State* L) {
    CDamageParam* param = paramArgument(L);
    if (param == nullptr) {
        return 0;
    }
    param->clear();
    param->source.damageType = DamageType_SignStatus;
    pushField(L, 2, "sign");
    param->sign = signArgument(L, -1);
    lua_pop(L, 1);
    if (keyOf(L, 2) == "curse") {
        param->signCurse = valueOf(L, 2, Args::integer);
    }
    return 0;
}

int checkItemAbility(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    // The qualifier is needed: the function in this scope has the same name and would hide the
    // game's own checkItemAbility.
    Args::pushFlag(L, Fenmoor::checkItemAbility(actor, static_cast<uint32_t>(Args::integer(L, 2))));
    return 1;
}

// Changes the mode alone and keeps the rest of the parameters, so it belongs after the kind
// setter, whose clear may reset it.
template <int32_t Mode> int setMessageMode(lua_State* L) {
    if (CDamageParam* param = paramArgument(L)) {
        param->messageMode = Mode;
    }
    return 0;
}

int setCallEventOnDamage(lua_State* L) {
    if (CDamageParam* param = paramArgument(L)) {
        param->callEvent = Args::flag(L, 2);
    }
    return 0;
}

int clearCategory(lua_State* L) {
    if (COriginParam* origin = originArgument(L)) {
        // Starts at 0, so category 0 is cleared too, although getCategoryNames leaves it out.
        for (uint32_t category = 0; category < kActorCategoryCount; ++category) {
            origin->setWeight(category, 0.0f);
        }
    }
    return 0;
}

int setCategory(lua_State* L) {
    COriginParam* origin = originArgument(L);
    const int32_t category = categoryArgument(L);
    if (origin != nullptr && category >= 0) {
        // The weight is a float, and isCategory counts anything but 0 as membership, so 0.5 is in.
        origin->setWeight(static_cast<uint32_t>(category), Args::single(L, 3));
    }
    return 0;
}

int isCategory(lua_State* L) {
    const COriginParam* origin = originArgument(L);
    if (origin == nullptr) {
        return Args::pushNils(L, 1);
    }
    const int32_t category = categoryArgument(L);
    // nil is kept for a dead parameter handle; a category outside the range is false.
    Args::pushFlag(L, category >= 0 && origin->getWeight(static_cast<uint32_t>(category)) != 0.0f);
    return 1;
}

int getCategoryNames(lua_State* L) {
    const COriginParam* origin = originArgument(L);
    if (origin == nullptr) {
        return Args::pushNils(L, 1);
    }
    lua_createtable(L, 0, 0);
    int index = 1;
    // Category 0 is skipped. The list is packed by its own counter: weights on 3 and 7 give
    // entries 1 and 2, without gaps.
    for (uint32_t category = 1; category < kActorCategoryCount; ++category) {
        if (origin->getWeight(category) != 0.0f) {
            Args::pushText(L, getActorCategoryName(category));
            lua_rawseti(L, -2, index++);
        }
    }
    return 1;
}

constexpr ScriptTableEntry kDamageParamTable[] = {
    scriptFunction<setMessageMode<DamageMessage_Hidden>>("hideMessage"),
    scriptFunction<setMessageMode<DamageMessage_Background>>("backgroundMessage"),
    scriptFunction<setCallEventOnDamage>("setCallEventOnDamage"),
    scriptTableEnd(),
};

constexpr ScriptTableEntry kActorCategoryTable[] = {
    scriptFunction<clearCategory>("clearCategory"),
    scriptFunction<setCategory>("setCategory"),
    scriptFunction<isCategory>("isCategory"),
    scriptFunction<getCategoryNames>("getCategoryNames"),
    scriptTableEnd(),
};

// Scripts reach these as DamageCalculate.OriginParam.ActorCategoryParam, with the handle from
// getOriginParam as argument 1.
constexpr ScriptTableEntry kOriginParamTable[] = {
    scriptSubTable("ActorCategoryParam", kActorCategoryTable),
    scriptTableEnd(),
};

constexpr ScriptTableEntry kDamageCalculateTable[] = {
    scriptFunction<execute>("execute"),
    scriptFunction<calculate>("calculate"),
    scriptFunction<getOriginParam>("getOriginParam"),
    scriptFunction<clearDamageResult>("clearDamageResult"),
    scriptFunction<getDamageResult>("getDamageResult"),
    scriptFunction<setKind<DamageType_Blow>>("setBlowDamageParam"),
    scriptFunction<setKind<DamageType_Explosion>>("setExplosionDamageParam"),
    scriptFunction<setActorStatusDamageParam>("setActorStatusDamageParam"),
    scriptFunction<setFixedDamageParam>("setFixedDamageParam"),
    scriptFunction<setConditionDamageParam>("setConditionDamageParam"),
    scriptFunction<setDanmakuDamageParam>("setDanmakuDamageParam"),
    scriptFunction<clearFinalDamageParam>("clearFinalDamageParam"),
    scriptFunction<setFinalDamageParam>("setFinalDamageParam"),
    scriptFunction<getFinalDamageParam>("getFinalDamageParam"),
    scriptFunction<setItemStatusDamageParam>("setItemStatusDamageParam"),
    scriptFunction<setSignStatusDamageParam>("setSignStatusDamageParam"),
    scriptFunction<checkItemAbility>("checkItemAbility"),
    scriptSubTable("DamageParam", kDamageParamTable),
    scriptSubTable("OriginParam", kOriginParamTable),
    scriptTableEnd(),
};

} // namespace

CDamageCalculateCommand::CDamageCalculateCommand() {
    // Registered by address so that originArgument accepts the handle. The object must stay where
    // it is while registered; the destructor takes the address out, after which old handles read
    // as null.
    Tavrin::System::TvLiveObjects<COriginParam>::add(&m_originParam);
}

CDamageCalculateCommand::~CDamageCalculateCommand() {
    Tavrin::System::TvLiveObjects<COriginParam>::remove(&m_originParam);
}

bool CDamageCalculateCommand::registerTable(CScriptController* controller) {
    return controller != nullptr &&
           registerScriptTable(controller->getLuaState(), "DamageCalculate", kDamageCalculateTable);
}

} // namespace Fenmoor::ScriptCommand
