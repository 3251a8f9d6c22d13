/*
 * Exposes items, their signs, recipes and the item factory to Lua. A binding that works on an item
 * resolves argument 1 through itemArgument, which rejects handles of items no longer alive;
 * queries then answer nil and most changes do nothing. Signs travel as handles to objects the item
 * or another owner holds, or as numeric IDs from which a factory makes a temporary sign. Simple
 * properties go through the setField and getField templates, while bindings with lists, several
 * results or optional flags are written out. registerTable installs the whole tree, with Status,
 * Factory and Action as sub-tables.
 */
#include "game/script/ItemCommand.h"

#include "engine/system/LiveObjects.h"
#include "game/core/manager/ActionRequests.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/dungeon/MapCell.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "game/item/RecipeInfo.h"
#include "game/item/Sign.h"
#include "game/item/SignFactory.h"
#include "game/item/UnidentifiedItemInfo.h"
#include "game/script/ExpTableBindings.h"
#include "game/script/FieldAccessors.h"
#include "game/script/ItemInventoryCommand.h"
#include "game/script/ItemStatusCommand.h"
#include "game/script/RecipeTables.h"
#include "game/script/ScriptArgs.h"
#include "game/script/SignCommand.h"

#include <string>

namespace Fenmoor::ScriptCommand {

using Item::CItem;
using Item::Sign::CSign;

// Scripts may keep a handle longer than the item exists, so the address is checked against the
// live items before anyone dereferences it. Null, stale and foreign handles all come back as null,
// and callers need just that one test. It is also the resolver handed to the field accessors and
// the ExpTable bindings.
CItem* itemArgument(lua_State* L, int index) {
    auto* item = ScriptArgs::handle<CItem>(L, index);
    return Tavrin::System::TvLiveObjects<CItem>::isLive(item) ? item : nullptr;
}

namespace {

namespace Args = ScriptArgs;

// The flag bit of checkLevelUp that is never set; the scripts still get its place.
constexpr uint32_t kLevelUpUnused = 2;

// Fetched from the game manager on each use and not cached; the result may be null, and the
// callers test for it.
Item::CItemFactory* itemFactory() {
    return CGameManager::getInstance()->getItemFactory();
}

Item::Sign::CSignFactory* signFactory() {
    return CGameManager::getInstance()->getSignFactory();
}

// Field accessors of the item.
template <auto Set> constexpr lua_CFunction setField = Field::set<itemArgument, Set>;
template <auto Get> constexpr lua_CFunction getField = Field::get<itemArgument, Get>;

// The optional flag at `position`: read only from a call with exactly that many arguments.
bool optionalFlag(lua_State* L, int position, bool fallback) {
    // With position 3, `addSign(item, id)` uses the fallback and `addSign(item, id, true)` reads
    // the flag. A further argument makes the count differ, so the fallback applies again.
    return Args::hasOptional(L, position) ? Args::flag(L, position) : fallback;
}

// Pushes a sign of an item, nil for none.
void pushSign(lua_State* L, const CSign* sign) {
    // nil counts as false in a Lua condition, so a script can write `if sign then` on the result.
    if (sign != nullptr) {
        Args::pushHandle(L, sign);
    } else {
        lua_pushnil(L);
    }
}

// Pushes the address of the object the item's getter refers to, not a copy, so changes made
// through the handle reach that object.
int getOriginParam(lua_State* L) {
    CItem* item = itemArgument(L, 1);
    if (item == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, &item->getOriginParam());
    return 1;
}

int getParent(lua_State* L) {
    const CItem* item = itemArgument(L, 1);
    // A dead item and an item without a parent both end up as nil here; the script cannot tell
    // them apart.
    const CItem* parent = item != nullptr ? item->getParentItem() : nullptr;
    if (parent == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, parent);
    return 1;
}

int getBasicAnimation(lua_State* L) {
    const CItem* item = itemArgument(L, 1);
    if (item == nullptr) {
        return Args::pushNils(L, 1);
    }
    // Only the raw pointer goes to the script, so the handle does not keep the animation alive.
    Args::pushHandle(L, item->getAnimation().get());
    return 1;
}

// Builds a new table at each call. It is a snapshot: later changes to the item's contents do not
// show in it, and editing the table does not alter the item.
int getItemList(lua_State* L) {
    CItem* item = itemArgument(L, 1);
    if (item == nullptr) {
        return Args::pushNils(L, 1);
    }
    const auto& contents = item->getItemList();
    lua_createtable(L, static_cast<int>(contents.size()), 0);
    int key = 0;
    for (const auto& child : contents) {
        Args::pushHandle(L, child.get());
        // lua_rawseti pops the handle it stores, which leaves the table on top for the next round.
        // The key is incremented first, so entries start at 1 as Lua lists do.
        lua_rawseti(L, -2, ++key);
    }
    return 1;
}

int getDisplayName(lua_State* L) {
    const CItem* item = itemArgument(L, 1);
    if (item == nullptr) {
        return Args::pushNils(L, 1);
    }
    // Argument 2 is read directly and not through optionalFlag, so further arguments do not affect
    // it.
    Args::pushText(L, item->getDisplayName(Args::flag(L, 2)));
    return 1;
}

// The item's cell; two nils while it lies on none.
int getCellPoint(lua_State* L) {
    const CItem* item = itemArgument(L, 1);
    const Dungeon::CMapCell* cell = item != nullptr ? item->getCell() : nullptr;
    if (cell == nullptr) {
        // Two nils keep the number of results the same as on success, so `x, y =
        // getCellPoint(item)` works in both cases.
        return Args::pushNils(L, 2);
    }
    Args::pushInteger(L, cell->getPoint().x);
    Args::pushInteger(L, cell->getPoint().y);
    return 2;
}

int identify(lua_State* L) {
    if (CItem* item = itemArgument(L, 1)) {
        item->identify();
    }
    return 0;
}

// The names of the item ID's identification entry; nil when the ID has none.
template <const Item::CUnidentifiedItemInfo::Name& (Item::CUnidentifiedItemInfo::*Get)() const>
int getIdentificationName(lua_State* L) {
    // The template argument selects which name is read. These getters read the shared entry found
    // for the item ID, whereas setTemporaryName and setUnidentifiedName in the table below go
    // through CItem members.
    const CItem* item = itemArgument(L, 1);
    const Item::CUnidentifiedItemInfo* info = item != nullptr ? item->findUnidentifiedItemInfo() : nullptr;
    if (info == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushText(L, (info->*Get)().view());
    return 1;
}

// Being on the ground means having a cell. A live item without one gives false, a dead handle
// gives nil.
int onGround(lua_State* L) {
    const CItem* item = itemArgument(L, 1);
    if (item == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, item->getCell() != nullptr);
    return 1;
}

// {[1] = the unused bit (always false), [2] = the item gained a level, [3] = its main sign did}.
int checkLevelUp(lua_State* L) {
    CItem* item = itemArgument(L, 1);
    if (item == nullptr) {
        return Args::pushNils(L, 1);
    }
    // Called once and its result kept, because all three answers must come from the same check. If
    // only kLevelUpGained is set, the script receives {false, true, false}.
    const uint32_t flags = item->checkLevelUp(Args::integer(L, 2));
    lua_createtable(L, 3, 0);
    const uint32_t bits[] = {kLevelUpUnused, CItem::kLevelUpGained, CItem::kLevelUpMainSign};
    // The order of `bits` fixes the positions scripts index, so a new bit belongs at the end, with
    // the loop bound and table size raised to match.
    for (int i = 0; i < 3; ++i) {
        Args::pushFlag(L, (flags & bits[i]) != 0);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int getMainSign(lua_State* L) {
    const CItem* item = itemArgument(L, 1);
    // nil stands for both a dead item and an item without a main sign.
    pushSign(L, item != nullptr ? item->getMainSign().get() : nullptr);
    return 1;
}

// A sign made from the ID lives only until the item has taken its copy.
int setMainSign(lua_State* L) {
    // Nothing is returned, so a script that wants to know the outcome has to ask getMainSign
    // afterwards.
    CItem* item = itemArgument(L, 1);
    Item::Sign::CSignFactory* factory = signFactory();
    if (item == nullptr || factory == nullptr) {
        return 0;
    }
    const bool forced = optionalFlag(L, 3, false);
    // When the factory makes no sign for the ID, the current main sign is left as it is. The
    // shared pointer must stay in scope across the call because setMainSign receives a raw
    // pointer.
    if (std::shared_ptr<CSign> sign = factory->createSign(static_cast<uint32_t>(Args::integer(L, 2)))) {
        item->setMainSign(sign.get(), forced);
    }
    return 0;
}

int clearMainSign(lua_State* L) {
    if (CItem* item = itemArgument(L, 1)) {
        item->clearMainSign();
    }
    return 0;
}

// Slot signs from `key` + 1 on.
void setSlotSigns(lua_State* L, const CItem& item, int key) {
    // Expects the target table on top of the stack and leaves it there. `key` is the last position
    // already filled: 0 puts the first sign at 1, and 1 puts it at 2.
    for (const auto& sign : item.getSignList()) {
        Args::pushHandle(L, sign.get());
        lua_rawseti(L, -2, ++key);
    }
}

// Covers the slot signs alone; getAllSignList adds the main sign.
int getSignList(lua_State* L) {
    const CItem* item = itemArgument(L, 1);
    if (item == nullptr) {
        return Args::pushNils(L, 1);
    }
    lua_createtable(L, static_cast<int>(item->getSignList().size()), 0);
    setSlotSigns(L, *item, 0);
    return 1;
}

int getAllSignList(lua_State* L) {
    const CItem* item = itemArgument(L, 1);
    if (item == nullptr) {
        return Args::pushNils(L, 1);
    }
    const CSign* mainSign = item->getMainSign().get();
    // The extra place is only a size hint to Lua, so it does no harm when there is no main sign.
    lua_createtable(L, static_cast<int>(item->getSignList().size()) + 1, 0);
    if (mainSign != nullptr) {
        Args::pushHandle(L, mainSign);
        lua_rawseti(L, -2, 1);
    }
    // Starting at 0 without a main sign avoids a hole at position 1, which would make the length
    // operator and ipairs unreliable. With a main sign and two slot signs the positions are 1, 2
    // and 3; without it the slot signs take 1 and 2. A script cannot tell from the table alone
    // whether the first entry is the main sign.
    setSlotSigns(L, *item, mainSign != nullptr ? 1 : 0);
    return 1;
}

int checkConflict(lua_State* L) {
    const CItem* item = itemArgument(L, 1);
    if (item == nullptr) {
        return Args::pushNils(L, 1);
    }
    const CSign* sign = signArgument(L, 2);
    // A sign handle that does not resolve gives false, the same answer as no conflict; nil is
    // reserved for a dead item.
    Args::pushFlag(L, sign != nullptr && item->checkConflict(sign));
    return 1;
}

int getSignBySignID(lua_State* L) {
    const CItem* item = itemArgument(L, 1);
    const bool cursed = optionalFlag(L, 3, false);
    // Here nil means either a dead item or no match. getSignsBySignID separates the two: nil for a
    // dead item, an empty table for no match.
    pushSign(L, item != nullptr ? item->getSignBySignID(static_cast<uint32_t>(Args::integer(L, 2)), cursed)
                                : nullptr);
    return 1;
}

int getSignsBySignID(lua_State* L) {
    const CItem* item = itemArgument(L, 1);
    if (item == nullptr) {
        return Args::pushNils(L, 1);
    }
    const bool cursed = optionalFlag(L, 3, false);
    // The vector is a local list of pointers to signs; the script receives those same addresses,
    // and no sign is copied.
    const std::vector<CSign*> signs =
        item->getSignsBySignID(static_cast<uint32_t>(Args::integer(L, 2)), cursed);
    lua_createtable(L, static_cast<int>(signs.size()), 0);
    for (size_t i = 0; i < signs.size(); ++i) {
        Args::pushHandle(L, signs[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// A number is a sign ID: the sign made from it lives only until the item has taken its copy.
// A handle stays the caller's.
int addSign(lua_State* L) {
    CItem* item = itemArgument(L, 1);
    if (item == nullptr) {
        return Args::pushNils(L, 1);
    }
    const bool forced = optionalFlag(L, 3, false);
    bool added = false;
    // lua_type looks at the actual type, whereas lua_isnumber would also accept a numeric string.
    // The string "12" therefore goes to the handle branch and is not taken as an ID.
    if (lua_type(L, 2) == LUA_TNUMBER) {
        Item::Sign::CSignFactory* factory = signFactory();
        if (const std::shared_ptr<CSign> sign =
                factory != nullptr ? factory->createSign(static_cast<uint32_t>(Args::integer(L, 2)))
                                   : nullptr) {
            // `added` stays false when the factory is missing or makes no sign, so the script sees
            // one failure value for these and for a refusal by the item.
            added = item->addSign(sign.get(), forced);
        }
    } else if (const CSign* sign = signArgument(L, 2)) {
        added = item->addSign(sign, forced);
    }
    Args::pushFlag(L, added);
    return 1;
}

template <bool (CItem::*Place)(const CSign*, bool)> int placeSign(lua_State* L) {
    // Shared body of updateSign and combineSign, which differ in the member passed as `Place`.
    // Unlike addSign, it takes a sign handle and does not turn a number into a sign.
    CItem* item = itemArgument(L, 1);
    if (item == nullptr) {
        return Args::pushNils(L, 1);
    }
    const CSign* sign = signArgument(L, 2);
    // The null test comes first, so the item is never asked to work with a sign that did not
    // resolve.
    Args::pushFlag(L, sign != nullptr && (item->*Place)(sign, optionalFlag(L, 3, false)));
    return 1;
}

int removeSign(lua_State* L) {
    CItem* item = itemArgument(L, 1);
    if (item == nullptr) {
        return Args::pushNils(L, 1);
    }
    const CSign* sign = signArgument(L, 2);
    // The third argument is optional and defaults to false, as in addSign and placeSign.
    Args::pushFlag(L, sign != nullptr && item->removeSign(sign, optionalFlag(L, 3, false)));
    return 1;
}

// The item's level and its status level together.
int setLevel(lua_State* L) {
    if (CItem* item = itemArgument(L, 1)) {
        const int32_t level = Args::integer(L, 2);
        // The level is held in two places, and this keeps them equal, which is why the binding is
        // written out and not a plain setField. getLevel reads the item's own value, so setting
        // just that one would leave the status level behind unnoticed.
        item->setLevel(level);
        item->getItemStatus().setLevel(level);
    }
    return 0;
}

// Takes two IDs and no item handle, so it works without any item existing. The answer is looked up
// with the game data of the running manager.
int getProductionItemID(lua_State* L) {
    const auto first = static_cast<uint32_t>(Args::integer(L, 1));
    const auto second = static_cast<uint32_t>(Args::integer(L, 2));
    Args::pushUnsigned(L,
                       Item::getProductionItemID(first, second, CGameManager::getInstance()->getGameData()));
    return 1;
}

// Also takes no item: the flag is argument 1 and defaults to true when the call has no arguments.
// The return count relies on pushItemRecipes leaving one value on the stack.
int getRecipes(lua_State* L) {
    pushItemRecipes(L, optionalFlag(L, 1, true));
    return 1;
}

// Item.Factory.
int getItemIDList(lua_State* L) {
    // A call without arguments asks for type 0. Without a factory the script still gets a table,
    // an empty one, so a loop over the result needs no nil test.
    const int32_t type = Args::hasOptional(L, 1) ? Args::integer(L, 1) : 0;
    const Item::CItemFactory* factory = itemFactory();
    Args::pushUnsignedList(L, factory != nullptr ? factory->getItemIDList(type) : std::vector<uint32_t>());
    return 1;
}

// Answers for an item ID, with no item made; 0 when there is no factory.
int getFactoryItemType(lua_State* L) {
    const Item::CItemFactory* factory = itemFactory();
    Args::pushInteger(L, factory != nullptr ? factory->getItemType(static_cast<uint32_t>(Args::integer(L, 1)))
                                            : 0);
    return 1;
}

int getFactoryRarity(lua_State* L) {
    const Item::CItemFactory* factory = itemFactory();
    Args::pushInteger(L, factory != nullptr ? factory->getRarity(static_cast<uint32_t>(Args::integer(L, 1)))
                                            : 0);
    return 1;
}

// `getItemType` and `getRarity` exist here and in the main table under the same names. These take
// an item ID, those take an item handle, so the C++ functions carry a different name to keep them
// apart.
constexpr ScriptTableEntry kFactoryTable[] = {
    scriptFunction<getItemIDList>("getItemIDList"),
    scriptFunction<getFactoryItemType>("getItemType"),
    scriptFunction<getFactoryRarity>("getRarity"),
    scriptTableEnd(),
};

// Item.Action: queues a scripted action over the item.
int doActionScript(lua_State* L) {
    CItem* item = itemArgument(L, 1);
    std::u16string script;
    if (item != nullptr && Args::text(L, 2, script)) {
        // The script is handed to the request queue together with the item, and nothing is
        // returned to the caller. A dead item or a missing script name queues nothing.
        CGameManager::getInstance()->getActionRequests().pushScriptingForItem(script, item);
    }
    return 0;
}

constexpr ScriptTableEntry kActionTable[] = {
    scriptFunction<doActionScript>("doActionScript"),
    scriptTableEnd(),
};

// The strings are the names scripts call, so renaming one breaks existing scripts even if the C++
// still builds. pushItemIntoItemList, popItemFromItemList, isOwner, removeItem and the Status
// table are defined outside this namespace block and only listed here.
constexpr ScriptTableEntry kItemTable[] = {
    scriptFunction<setField<&CItem::setVisible>>("setVisible"),
    scriptFunction<getField<&CItem::isVisible>>("getVisible"),
    scriptFunction<getField<&CItem::getUniqueID>>("getUniqueID"),
    scriptFunction<getField<&CItem::getItemID>>("getItemID"),
    scriptFunction<setField<&CItem::setName>>("setName"),
    scriptFunction<getField<&CItem::getName>>("getName"),
    scriptFunction<setField<&CItem::setItemType>>("setItemType"),
    scriptFunction<getField<&CItem::getItemType>>("getItemType"),
    scriptFunction<getOriginParam>("getOriginParam"),
    scriptFunction<getParent>("getParent"),
    scriptFunction<getBasicAnimation>("getBasicAnimation"),
    scriptFunction<getItemList>("getItemList"),
    scriptFunction<setField<&CItem::setItemActionScriptFileName>>("setItemActionScriptFileName"),
    scriptFunction<getField<&CItem::getItemActionScriptFileName>>("getItemActionScriptFileName"),
    scriptFunction<setField<&CItem::setItemAttachScriptFileName>>("setItemAttachScriptFileName"),
    scriptFunction<getField<&CItem::getItemAttachScriptFileName>>("getItemAttachScriptFileName"),
    scriptFunction<setField<&CItem::setItemThrowScriptFileName>>("setItemThrowScriptFileName"),
    scriptFunction<getField<&CItem::getItemThrowScriptFileName>>("getItemThrowScriptFileName"),
    scriptFunction<setField<&CItem::setItemPutScriptFileName>>("setItemPutScriptFileName"),
    scriptFunction<setField<&CItem::setItemPushScriptFileName>>("setItemPushScriptFileName"),
    scriptFunction<getField<&CItem::getItemPushScriptFileName>>("getItemPushScriptFileName"),
    scriptFunction<setField<&CItem::setItemPopScriptFileName>>("setItemPopScriptFileName"),
    scriptFunction<getField<&CItem::getItemPopScriptFileName>>("getItemPopScriptFileName"),
    scriptFunction<setField<&CItem::setChangeFloorScriptFileName>>("setChangeFloorScriptFileName"),
    scriptFunction<getField<&CItem::getChangeFloorScriptFileName>>("getChangeFloorScriptFileName"),
    scriptFunction<pushItemIntoItemList>("pushItemIntoItemList"),
    scriptFunction<popItemFromItemList>("popItemFromItemList"),
    scriptFunction<getDisplayName>("getDisplayName"),
    scriptFunction<setField<&CItem::setAboutText>>("setAboutText"),
    scriptFunction<getField<&CItem::getAboutText>>("getAboutText"),
    scriptFunction<getCellPoint>("getCellPoint"),
    scriptFunction<setField<&CItem::setItemDirectory>>("setItemDirectory"),
    scriptFunction<getField<&CItem::getItemDirectory>>("getItemDirectory"),
    scriptFunction<getField<&CItem::getPrice>>("getPrice"),
    scriptFunction<getField<&CItem::getTotalPrice>>("getTotalPrice"),
    scriptFunction<getField<&CItem::getUnidentified>>("getUnidentified"),
    scriptFunction<setField<&CItem::setUnidentified>>("setUnidentified"),
    scriptFunction<identify>("identify"),
    scriptFunction<getIdentificationName<&Item::CUnidentifiedItemInfo::getTemporaryName>>("getTemporaryName"),
    scriptFunction<setField<&CItem::setTemporaryName>>("setTemporaryName"),
    scriptFunction<getIdentificationName<&Item::CUnidentifiedItemInfo::getUnidentifiedName>>(
        "getUnidentifiedName"),
    scriptFunction<setField<&CItem::setUnidentifiedName>>("setUnidentifiedName"),
    scriptFunction<isOwner>("isOwner"),
    scriptFunction<removeItem>("removeItem"),
    scriptFunction<onGround>("onGround"),
    scriptFunction<ExpTable::add<itemArgument>>("addExpTable"),
    scriptFunction<ExpTable::at<itemArgument>>("getExpTableAt"),
    scriptFunction<setField<&CItem::setItemLevelUpScriptFileName>>("setItemLevelUpScriptFileName"),
    scriptFunction<getField<&CItem::getItemLevelUpScriptFileName>>("getItemLevelUpScriptFileName"),
    scriptFunction<checkLevelUp>("checkLevelUp"),
    scriptFunction<getMainSign>("getMainSign"),
    scriptFunction<setMainSign>("setMainSign"),
    scriptFunction<clearMainSign>("clearMainSign"),
    scriptFunction<getSignList>("getSignList"),
    scriptFunction<getAllSignList>("getAllSignList"),
    scriptFunction<checkConflict>("checkConflict"),
    scriptFunction<getSignBySignID>("getSignBySignID"),
    scriptFunction<getSignsBySignID>("getSignsBySignID"),
    scriptFunction<addSign>("addSign"),
    scriptFunction<placeSign<&CItem::updateSign>>("updateSign"),
    scriptFunction<placeSign<&CItem::combineSign>>("combineSign"),
    scriptFunction<removeSign>("removeSign"),
    scriptFunction<getField<&CItem::getMaxSignCount>>("getMaxSignCount"),
    scriptFunction<setField<&CItem::setMaxSignCount>>("setMaxSignCount"),
    scriptFunction<getField<&CItem::getMaxReinforced>>("getMaxReinforced"),
    scriptFunction<setField<&CItem::setMaxReinforced>>("setMaxReinforced"),
    scriptFunction<getField<&CItem::getRarity>>("getRarity"),
    scriptFunction<setField<&CItem::setRarity>>("setRarity"),
    scriptFunction<getField<&CItem::getSpecies>>("getSpecies"),
    scriptFunction<setField<&CItem::setSpecies>>("setSpecies"),
    scriptFunction<getField<&CItem::getLevel>>("getLevel"),
    scriptFunction<setLevel>("setLevel"),
    scriptFunction<getProductionItemID>("getProductionItemID"),
    scriptFunction<getRecipes>("getRecipes"),
    scriptSubTable("Status", kItemStatusTable),
    scriptSubTable("Factory", kFactoryTable),
    scriptSubTable("Action", kActionTable),
    scriptTableEnd(),
};

} // namespace

// A null controller gives false before its Lua state is asked for; otherwise the result is that of
// the registration.
bool CItemCommand::registerTable(CScriptController* controller) {
    return controller != nullptr && registerScriptTable(controller->getLuaState(), "Item", kItemTable);
}

} // namespace Fenmoor::ScriptCommand
