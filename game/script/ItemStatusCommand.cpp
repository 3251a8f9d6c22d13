/*
 * Binds the fields of an item's parameter block to Lua functions and gathers them in one
 * registration table. A call resolves argument 1 to the status of a live item, reads or writes
 * through CItemStatus, and pushes its result. Plain fields go through templates that are
 * instantiated per member pointer, while handwritten bodies cover differences, slot abilities and
 * the shop price. Nothing is kept between calls, so each function looks the item up afresh.
 */
#include "game/script/ItemStatusCommand.h"

#include "game/dungeon/Dungeon.h"
#include "game/dungeon/ShopInfo.h"
#include "game/item/AbilityName.h"
#include "game/item/Item.h"
#include "game/script/FieldAccessors.h"
#include "game/script/ItemCommand.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;
using Item::CItemStatus;

// The highest slot ability number that has a name.
constexpr uint32_t kLastAbility = 57;

// Hands out a pointer into the item itself, not a copy, so setters change the live item. It is
// good only while that item exists; use it within the call and do not store it.
CItemStatus* statusArgument(lua_State* L, int index) {
    Item::CItem* item = itemArgument(L, index);
    return item != nullptr ? &item->getItemStatus() : nullptr;
}

// Field accessors of the status; unsigned fields take the script's integer as its 32-bit
// pattern, so -1 is above every limit.
template <auto Set> constexpr lua_CFunction setField = Field::set<statusArgument, Set>;
// Each member pointer gives a separate lua_CFunction at compile time, so a plain field needs just
// a table entry and no body of its own.
template <auto Get> constexpr lua_CFunction getField = Field::get<statusArgument, Get>;

// The difference between current and base attack, worked out here instead of asking
// getAttackReinforced. It is not clamped: attack 12 over base 10 gives 2, and attack 8 over base
// 10 gives -2.
int getAttackReinforcedRawValue(lua_State* L) {
    const CItemStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    // The cast comes before the subtraction, so the difference is taken in lua_Integer and may be
    // negative.
    lua_pushinteger(L, static_cast<lua_Integer>(status->getAttack()) - status->getBaseAttack());
    return 1;
}

// The defense counterpart of getAttackReinforcedRawValue, with the same signed result: defense 5
// over base 7 gives -2.
int getDefenseReinforcedRawValue(lua_State* L) {
    const CItemStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    lua_pushinteger(L, static_cast<lua_Integer>(status->getDefense()) - status->getBaseDefense());
    return 1;
}

// The answer is a constant shared by all items, yet the item is still checked, so a refused handle
// gives nil here as it does in the other getters.
int getMaxSlotCount(lua_State* L) {
    if (statusArgument(L, 1) == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, static_cast<int32_t>(CItemStatus::kMaxSlotCount));
    return 1;
}

// The slot number reaches CItemStatus as a 32-bit pattern without any adjustment, so a script's -1
// arrives as 4294967295 and not as a negative slot.
int getSlotAbility(lua_State* L) {
    const CItemStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    lua_pushinteger(L, status->getSlotAbility(static_cast<uint32_t>(Args::integer(L, 2))));
    return 1;
}

// Argument 2 is the slot and argument 3 the ability, both taken as unsigned patterns. Nothing is
// returned, so a script that needs to know the outcome has to read the slot back.
int setSlotAbility(lua_State* L) {
    if (CItemStatus* status = statusArgument(L, 1)) {
        status->setSlotAbility(static_cast<uint32_t>(Args::integer(L, 2)),
                               static_cast<uint32_t>(Args::integer(L, 3)));
    }
    return 0;
}

// Unlike setSlotAbility, this names no slot and reports a result: the flag is whatever
// CItemStatus::addAbility returns. Nil therefore means a refused item, and false means the status
// did not take the ability.
int addAbility(lua_State* L) {
    CItemStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, status->addAbility(static_cast<uint32_t>(Args::integer(L, 2))));
    return 1;
}

// Asks about an ability number, not a slot. Nil for a refused item also counts as false in a Lua
// condition, so a script has to compare with nil to tell the two apart.
int checkAbility(lua_State* L) {
    const CItemStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, status->checkAbility(static_cast<uint32_t>(Args::integer(L, 2))));
    return 1;
}

// The names of the abilities the used slots hold, in ascending ability number.
int getSlotAbilityNames(lua_State* L) {
    const CItemStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    // The table stays on the stack as the single result; an item without any of the abilities
    // gives an empty table, not nil.
    lua_newtable(L);
    // Counts names, not abilities, so the list has no gaps: if only abilities 3 and 9 are held,
    // their names land at keys 1 and 2.
    int key = 0;
    // Walking ability numbers instead of slots gives the ascending order and lists an ability once
    // even if several slots hold it. The upper bound is inclusive, and 0 is not asked for.
    for (uint32_t ability = 1; ability <= kLastAbility; ++ability) {
        if (status->checkAbility(ability)) {
            const char16_t* name = Item::getAbilityName(static_cast<int32_t>(ability));
            // A string view must not be built from a null pointer, so an ability without a name
            // becomes an empty string and still takes its key.
            Args::pushText(L, name != nullptr ? std::u16string_view(name) : std::u16string_view());
            // With the name on top, the table sits at -2; lua_rawseti pops the name and leaves the
            // table on top for the next round.
            lua_rawseti(L, -2, ++key);
        }
    }
    return 1;
}

// What the floor's shop asks for the goods: 0 for an item that is no goods, outside a floor,
// or for goods the shop does not list.
int getShopPrice(lua_State* L) {
    const CItemStatus* status = statusArgument(L, 1);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    // Stays 0 unless each of the lookups below succeeds, so a live item always gets a number and
    // nil is left to refused items.
    int32_t price = 0;
    if (status->isShopItem()) {
        if (const Dungeon::CShopInfo* shop = Dungeon::CDungeon::getShopInfo()) {
            const int32_t index = shop->getGoodsIndex(status->getShopItemID());
            // A negative index means the shop does not list the ID, and it must be sorted out
            // before the cast to size_t, which would turn -1 into a huge subscript.
            price = index >= 0 ? shop->getGoods()[static_cast<size_t>(index)].price : 0;
        }
    }
    Args::pushInteger(L, price);
    return 1;
}

} // namespace

// The script names are the strings, and they need not match the C++ member: isMimic is bound to
// getMimic. Some values have a getter only, such as getAttackReinforced, getMaxSlotCount and
// isShopItem. The closing scriptTableEnd entry has to stay last, as the header declares the array
// without a size.
const ScriptTableEntry kItemStatusTable[] = {
    scriptFunction<getField<&CItemStatus::getPrice>>("getPrice"),
    scriptFunction<setField<&CItemStatus::setPrice>>("setPrice"),
    scriptFunction<getField<&CItemStatus::getUnitPrice>>("getUnitPrice"),
    scriptFunction<setField<&CItemStatus::setUnitPrice>>("setUnitPrice"),
    scriptFunction<getField<&CItemStatus::getUseCount>>("getUseCount"),
    scriptFunction<setField<&CItemStatus::setUseCount>>("setUseCount"),
    scriptFunction<getField<&CItemStatus::getBaseAttack>>("getBaseAttack"),
    scriptFunction<setField<&CItemStatus::setBaseAttack>>("setBaseAttack"),
    scriptFunction<getField<&CItemStatus::getAttack>>("getAttack"),
    scriptFunction<setField<&CItemStatus::setAttack>>("setAttack"),
    scriptFunction<getField<&CItemStatus::getAttackReinforced>>("getAttackReinforced"),
    scriptFunction<getAttackReinforcedRawValue>("getAttackReinforcedRawValue"),
    scriptFunction<getField<&CItemStatus::getBaseDefense>>("getBaseDefense"),
    scriptFunction<setField<&CItemStatus::setBaseDefense>>("setBaseDefense"),
    scriptFunction<getField<&CItemStatus::getDefense>>("getDefense"),
    scriptFunction<setField<&CItemStatus::setDefense>>("setDefense"),
    scriptFunction<getField<&CItemStatus::getDefenseReinforced>>("getDefenseReinforced"),
    scriptFunction<getDefenseReinforcedRawValue>("getDefenseReinforcedRawValue"),
    scriptFunction<getMaxSlotCount>("getMaxSlotCount"),
    scriptFunction<getField<&CItemStatus::getSlotCount>>("getSlotCount"),
    scriptFunction<setField<&CItemStatus::setSlotCount>>("setSlotCount"),
    scriptFunction<getSlotAbility>("getSlotAbility"),
    scriptFunction<setSlotAbility>("setSlotAbility"),
    scriptFunction<addAbility>("addAbility"),
    scriptFunction<checkAbility>("checkAbility"),
    scriptFunction<getSlotAbilityNames>("getSlotAbilityNames"),
    scriptFunction<getField<&CItemStatus::getCurse>>("getCurse"),
    scriptFunction<setField<&CItemStatus::setCurse>>("setCurse"),
    scriptFunction<getField<&CItemStatus::getBlessed>>("getBlessed"),
    scriptFunction<setField<&CItemStatus::setBlessed>>("setBlessed"),
    scriptFunction<getField<&CItemStatus::getFrozen>>("getFrozen"),
    scriptFunction<setField<&CItemStatus::setFrozen>>("setFrozen"),
    scriptFunction<getField<&CItemStatus::isItemHolder>>("isItemHolder"),
    scriptFunction<setField<&CItemStatus::setItemHolder>>("setItemHolder"),
    scriptFunction<getField<&CItemStatus::getUseIfTaken>>("getUseIfTaken"),
    scriptFunction<setField<&CItemStatus::setUseIfTaken>>("setUseIfTaken"),
    scriptFunction<getField<&CItemStatus::getAnotherOption>>("getAnotherOption"),
    scriptFunction<setField<&CItemStatus::setAnotherOption>>("setAnotherOption"),
    scriptFunction<getField<&CItemStatus::getUnidentified>>("getUnidentified"),
    scriptFunction<setField<&CItemStatus::setUnidentified>>("setUnidentified"),
    scriptFunction<getField<&CItemStatus::getShopItemID>>("getShopItemID"),
    scriptFunction<setField<&CItemStatus::setShopItemID>>("setShopItemID"),
    scriptFunction<getField<&CItemStatus::isShopItem>>("isShopItem"),
    scriptFunction<getShopPrice>("getShopPrice"),
    scriptFunction<getField<&CItemStatus::getEXP>>("getEXP"),
    scriptFunction<setField<&CItemStatus::setEXP>>("setEXP"),
    scriptFunction<getField<&CItemStatus::getLevel>>("getLevel"),
    scriptFunction<setField<&CItemStatus::setLevel>>("setLevel"),
    scriptFunction<getField<&CItemStatus::getMaxSignCount>>("getMaxSignCount"),
    scriptFunction<setField<&CItemStatus::setMaxSignCount>>("setMaxSignCount"),
    scriptFunction<getField<&CItemStatus::getMaxReinforced>>("getMaxReinforced"),
    scriptFunction<setField<&CItemStatus::setMaxReinforced>>("setMaxReinforced"),
    scriptFunction<getField<&CItemStatus::getMimic>>("isMimic"),
    scriptFunction<setField<&CItemStatus::setMimic>>("setMimic"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
