/*
 * Binds sign objects to Lua through constant tables that pair script names with C functions. A
 * function that works on a sign first resolves argument 1 through signArgument, or statusArgument
 * for the parameter block, then reads its other arguments and pushes its result. New signs take
 * another path: createSign gets one from the game manager's factory, leaves the owning pointer
 * with the state's CSignCommand and gives the script only a raw handle.
 */
#include "game/script/SignCommand.h"

#include "engine/system/LiveObjects.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/item/Sign.h"
#include "game/item/SignFactory.h"
#include "game/script/ExpTableBindings.h"
#include "game/script/FieldAccessors.h"
#include "game/script/ScriptArgs.h"

#include <string>

namespace Fenmoor::ScriptCommand {

using Item::CSignStatus;
using Item::Sign::CSign;

// The handle is just an address that a script may have held on to for long, so it is looked up
// among the live signs before any member is used through it.
CSign* signArgument(lua_State* L, int index) {
    auto* sign = ScriptArgs::handle<CSign>(L, index);
    return Tavrin::System::TvLiveObjects<CSign>::isLive(sign) ? sign : nullptr;
}

namespace {

namespace Args = ScriptArgs;

// Field accessors of the sign; a refused sign gives nil.
template <auto Set> constexpr lua_CFunction setField = Field::set<signArgument, Set>;
template <auto Get> constexpr lua_CFunction getField = Field::get<signArgument, Get>;

// A refused sign makes this a silent no-op with no result. The ID is read as a signed integer and
// then cast, so -1 arrives as 4294967295.
int addConflictSign(lua_State* L) {
    if (CSign* sign = signArgument(L, 1)) {
        sign->addConflictSign(static_cast<uint32_t>(Args::integer(L, 2)));
    }
    return 0;
}

int checkConflict(lua_State* L) {
    const CSign* sign = signArgument(L, 1);
    // Nil instead of false marks a refused sign. Both count as false in a Lua condition, so a
    // script has to compare with nil to tell them apart.
    if (sign == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, sign->checkConflict(static_cast<uint32_t>(Args::integer(L, 2))));
    return 1;
}

int getConflictSignList(lua_State* L) {
    const CSign* sign = signArgument(L, 1);
    if (sign == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushUnsignedList(L, sign->getConflictList());
    return 1;
}

int checkLevelUp(lua_State* L) {
    CSign* sign = signArgument(L, 1);
    if (sign == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, sign->checkLevelUp(Args::integer(L, 2)));
    return 1;
}

// Takes (sign, number, flag); canApplyFor reads its number from the same position but answers nil
// for a refused sign, where this does nothing.
int setApplyFor(lua_State* L) {
    if (CSign* sign = signArgument(L, 1)) {
        sign->setApplyFor(Args::integer(L, 2), Args::flag(L, 3));
    }
    return 0;
}

int canApplyFor(lua_State* L) {
    const CSign* sign = signArgument(L, 1);
    if (sign == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, sign->canApplyFor(Args::integer(L, 2)));
    return 1;
}

// Sign.Status: the sign's parameter block; its setters clamp.
CSignStatus* statusArgument(lua_State* L, int index) {
    // The address is fetched anew on each call and not kept, so a sign freed between two calls is
    // refused here too.
    CSign* sign = signArgument(L, index);
    return sign != nullptr ? &sign->getStatus() : nullptr;
}

// The same accessor templates as above with another resolver: scripts still pass the sign itself,
// as in `Sign.Status.getLevel(sign)`, and not a handle of the status.
template <auto Set> constexpr lua_CFunction setStatusField = Field::set<statusArgument, Set>;
template <auto Get> constexpr lua_CFunction getStatusField = Field::get<statusArgument, Get>;

// The closing entry marks the end of the table, so new functions go in before it.
constexpr ScriptTableEntry kStatusTable[] = {
    scriptFunction<setStatusField<&CSignStatus::setLevel>>("setLevel"),
    scriptFunction<getStatusField<&CSignStatus::getLevel>>("getLevel"),
    scriptFunction<setStatusField<&CSignStatus::setEXP>>("setEXP"),
    scriptFunction<getStatusField<&CSignStatus::getEXP>>("getEXP"),
    scriptFunction<setStatusField<&CSignStatus::setPrice>>("setPrice"),
    scriptFunction<getStatusField<&CSignStatus::getPrice>>("getPrice"),
    scriptFunction<setStatusField<&CSignStatus::setUnitPrice>>("setUnitPrice"),
    scriptFunction<getStatusField<&CSignStatus::getUnitPrice>>("getUnitPrice"),
    scriptFunction<setStatusField<&CSignStatus::setCursed>>("setCursed"),
    scriptFunction<getStatusField<&CSignStatus::isCursed>>("isCursed"),
    scriptTableEnd(),
};

// Sign.Factory.
int getSignIDList(lua_State* L) {
    // Without a factory the script gets an empty list and not nil, so it can loop over the result
    // unchecked.
    const Item::Sign::CSignFactory* factory = CGameManager::getInstance()->getSignFactory();
    Args::pushUnsignedList(L, factory != nullptr ? factory->getSignIDList() : std::vector<uint32_t>());
    return 1;
}

// A new sign that belongs to the calling state (see CSignCommand); nil for an ID without a
// definition.
int createSign(lua_State* L) {
    // Both are checked before a sign is made: with no binding object there would be nothing to
    // keep the new sign for the script.
    CSignCommand* self = CSignCommand::getInstance(L);
    const Item::Sign::CSignFactory* factory = CGameManager::getInstance()->getSignFactory();
    if (self == nullptr || factory == nullptr) {
        return Args::pushNils(L, 1);
    }
    std::shared_ptr<CSign> sign = factory->createSign(static_cast<uint32_t>(Args::integer(L, 1)));
    if (!sign) {
        return Args::pushNils(L, 1);
    }
    // The raw pointer has to be taken before the move, which leaves `sign` empty. The sign is
    // stored before its handle is pushed, so the script receives a handle that already has an
    // owner.
    CSign* handle = sign.get();
    self->keepCreatedSign(std::move(sign));
    Args::pushHandle(L, handle);
    return 1;
}

constexpr ScriptTableEntry kFactoryTable[] = {
    scriptFunction<getSignIDList>("getSignIDList"),
    scriptFunction<createSign>("createSign"),
    scriptTableEnd(),
};

// `getPrice` here calls the sign's own getter, while `Status.getPrice` reads the parameter block.
// The ID, the maximum level and this price have getters but no setters in this table. The two
// sub-tables must be defined above, as the entries refer to them.
constexpr ScriptTableEntry kSignTable[] = {
    scriptFunction<getField<&CSign::getSignID>>("getSignID"),
    scriptFunction<setField<&CSign::setSymbol>>("setSymbol"),
    scriptFunction<getField<&CSign::getSymbol>>("getSymbol"),
    scriptFunction<setField<&CSign::setName>>("setName"),
    scriptFunction<getField<&CSign::getName>>("getName"),
    scriptFunction<setField<&CSign::setDataDirectory>>("setDataDirectory"),
    scriptFunction<getField<&CSign::getDataDirectory>>("getDataDirectory"),
    scriptFunction<ExpTable::add<signArgument>>("addExpTable"),
    scriptFunction<ExpTable::at<signArgument>>("getExpTableAt"),
    scriptFunction<getField<&CSign::getMaxLevel>>("getMaxLevel"),
    scriptFunction<setField<&CSign::setDuplicatable>>("setDuplicatable"),
    scriptFunction<getField<&CSign::isDuplicatable>>("isDuplicatable"),
    scriptFunction<setField<&CSign::setUpdatable>>("setUpdatable"),
    scriptFunction<getField<&CSign::isUpdatable>>("isUpdatable"),
    scriptFunction<setField<&CSign::setCopyable>>("setCopyable"),
    scriptFunction<getField<&CSign::isCopyable>>("isCopyable"),
    scriptFunction<addConflictSign>("addConflictSign"),
    scriptFunction<checkConflict>("checkConflict"),
    scriptFunction<getConflictSignList>("getConflictSignList"),
    scriptFunction<setField<&CSign::setSignScriptFileName>>("setSignScriptFileName"),
    scriptFunction<getField<&CSign::getSignScriptFileName>>("getSignScriptFileName"),
    scriptFunction<setField<&CSign::setLevelUpScriptFileName>>("setLevelUpScriptFileName"),
    scriptFunction<getField<&CSign::getLevelUpScriptFileName>>("getLevelUpScriptFileName"),
    scriptFunction<setField<&CSign::setAboutText>>("setAboutText"),
    scriptFunction<getField<&CSign::getAboutText>>("getAboutText"),
    scriptFunction<getField<&CSign::getPrice>>("getPrice"),
    scriptFunction<checkLevelUp>("checkLevelUp"),
    scriptFunction<setApplyFor>("setApplyFor"),
    scriptFunction<canApplyFor>("canApplyFor"),
    scriptSubTable("Status", kStatusTable),
    scriptSubTable("Factory", kFactoryTable),
    scriptTableEnd(),
};

} // namespace

CSignCommand::CSignCommand() = default;
// Destroying the list drops this state's hold on the signs it made; once a sign has no other
// owner, its handle is refused by signArgument.
CSignCommand::~CSignCommand() = default;

// A null controller gives false before its Lua state is asked for.
bool CSignCommand::registerTable(CScriptController* controller) {
    return controller != nullptr && registerScriptTable(controller->getLuaState(), "Sign", kSignTable);
}

// Null is ignored, so getCreatedSignCount counts real signs only. Entries are not removed while
// this object lives: three successful createSign calls leave three signs held, even if the script
// has dropped their handles.
void CSignCommand::keepCreatedSign(std::shared_ptr<CSign> sign) {
    if (sign) {
        m_createdSigns.push_back(std::move(sign));
    }
}

} // namespace Fenmoor::ScriptCommand
