#include "game/script/ItemStatusCommand.h"

#include "game/dungeon/Dungeon.h"
#include "game/dungeon/FloorSeam.h"
#include "game/item/AbilityName.h"
#include "game/item/Item.h"
#include "game/script/ItemCommand.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;
using Item::CItemStatus;

// The highest slot ability number that has a name.
constexpr uint32_t kLastAbility = 57;

CItemStatus* statusArgument(lua_State* L) {
    Item::CItem* item = itemArgument(L, 1);
    return item != nullptr ? &item->getItemStatus() : nullptr;
}

template <typename Value, Value (CItemStatus::*Get)() const> int getInt(lua_State* L) {
    const CItemStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    lua_pushinteger(L, static_cast<lua_Integer>((status->*Get)()));
    return 1;
}

// Unsigned fields take the script's integer as its 32-bit pattern, so -1 is above every limit.
template <typename Value, void (CItemStatus::*Set)(Value)> int setInt(lua_State* L) {
    if (CItemStatus* status = statusArgument(L)) {
        (status->*Set)(static_cast<Value>(Args::integer(L, 2)));
    }
    return 0;
}

template <bool (CItemStatus::*Get)() const> int getFlag(lua_State* L) {
    const CItemStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, (status->*Get)());
    return 1;
}

template <void (CItemStatus::*Set)(bool)> int setFlag(lua_State* L) {
    if (CItemStatus* status = statusArgument(L)) {
        (status->*Set)(Args::flag(L, 2));
    }
    return 0;
}

int getAttackReinforcedRawValue(lua_State* L) {
    const CItemStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    lua_pushinteger(L, static_cast<lua_Integer>(status->getAttack()) - status->getBaseAttack());
    return 1;
}

int getDefenseReinforcedRawValue(lua_State* L) {
    const CItemStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    lua_pushinteger(L, static_cast<lua_Integer>(status->getDefense()) - status->getBaseDefense());
    return 1;
}

int getMaxSlotCount(lua_State* L) {
    if (statusArgument(L) == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, static_cast<int32_t>(CItemStatus::kMaxSlotCount));
    return 1;
}

int getSlotAbility(lua_State* L) {
    const CItemStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    lua_pushinteger(L, status->getSlotAbility(static_cast<uint32_t>(Args::integer(L, 2))));
    return 1;
}

int setSlotAbility(lua_State* L) {
    if (CItemStatus* status = statusArgument(L)) {
        status->setSlotAbility(static_cast<uint32_t>(Args::integer(L, 2)),
                               static_cast<uint32_t>(Args::integer(L, 3)));
    }
    return 0;
}

int addAbility(lua_State* L) {
    CItemStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, status->addAbility(static_cast<uint32_t>(Args::integer(L, 2))));
    return 1;
}

int checkAbility(lua_State* L) {
    const CItemStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, status->checkAbility(static_cast<uint32_t>(Args::integer(L, 2))));
    return 1;
}

// The names of the abilities the used slots hold, in ascending ability number.
int getSlotAbilityNames(lua_State* L) {
    const CItemStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    lua_newtable(L);
    int key = 0;
    for (uint32_t ability = 1; ability <= kLastAbility; ++ability) {
        if (status->checkAbility(ability)) {
            const char16_t* name = Item::getAbilityName(static_cast<int32_t>(ability));
            Args::pushText(L, name != nullptr ? std::u16string_view(name) : std::u16string_view());
            lua_rawseti(L, -2, ++key);
        }
    }
    return 1;
}

// What the floor's shop asks for the goods: 0 for an item that is no goods, outside a floor,
// or for goods the shop does not list.
int getShopPrice(lua_State* L) {
    const CItemStatus* status = statusArgument(L);
    if (status == nullptr) {
        return Args::pushNils(L, 1);
    }
    int32_t price = 0;
    if (status->isShopItem()) {
        const std::shared_ptr<IScriptHost> host = getScriptHost();
        const std::shared_ptr<Dungeon::CDungeon> dungeon = host ? host->getDungeon() : nullptr;
        if (const Dungeon::IFloorSeam* seam = dungeon ? dungeon->getFloorSeam() : nullptr) {
            price = seam->getShopPrice(status->getShopItemID());
        }
    }
    Args::pushInteger(L, price);
    return 1;
}

} // namespace

const ScriptTableEntry kItemStatusTable[] = {
    scriptFunction<getInt<int32_t, &CItemStatus::getPrice>>("getPrice"),
    scriptFunction<setInt<int32_t, &CItemStatus::setPrice>>("setPrice"),
    scriptFunction<getInt<int32_t, &CItemStatus::getUnitPrice>>("getUnitPrice"),
    scriptFunction<setInt<int32_t, &CItemStatus::setUnitPrice>>("setUnitPrice"),
    scriptFunction<getInt<uint32_t, &CItemStatus::getUseCount>>("getUseCount"),
    scriptFunction<setInt<uint32_t, &CItemStatus::setUseCount>>("setUseCount"),
    scriptFunction<getInt<int32_t, &CItemStatus::getBaseAttack>>("getBaseAttack"),
    scriptFunction<setInt<int32_t, &CItemStatus::setBaseAttack>>("setBaseAttack"),
    scriptFunction<getInt<int32_t, &CItemStatus::getAttack>>("getAttack"),
    scriptFunction<setInt<int32_t, &CItemStatus::setAttack>>("setAttack"),
    scriptFunction<getInt<int32_t, &CItemStatus::getAttackReinforced>>("getAttackReinforced"),
    scriptFunction<getAttackReinforcedRawValue>("getAttackReinforcedRawValue"),
    scriptFunction<getInt<int32_t, &CItemStatus::getBaseDefense>>("getBaseDefense"),
    scriptFunction<setInt<int32_t, &CItemStatus::setBaseDefense>>("setBaseDefense"),
    scriptFunction<getInt<int32_t, &CItemStatus::getDefense>>("getDefense"),
    scriptFunction<setInt<int32_t, &CItemStatus::setDefense>>("setDefense"),
    scriptFunction<getInt<int32_t, &CItemStatus::getDefenseReinforced>>("getDefenseReinforced"),
    scriptFunction<getDefenseReinforcedRawValue>("getDefenseReinforcedRawValue"),
    scriptFunction<getMaxSlotCount>("getMaxSlotCount"),
    scriptFunction<getInt<uint32_t, &CItemStatus::getSlotCount>>("getSlotCount"),
    scriptFunction<setInt<uint32_t, &CItemStatus::setSlotCount>>("setSlotCount"),
    scriptFunction<getSlotAbility>("getSlotAbility"),
    scriptFunction<setSlotAbility>("setSlotAbility"),
    scriptFunction<addAbility>("addAbility"),
    scriptFunction<checkAbility>("checkAbility"),
    scriptFunction<getSlotAbilityNames>("getSlotAbilityNames"),
    scriptFunction<getFlag<&CItemStatus::getCurse>>("getCurse"),
    scriptFunction<setFlag<&CItemStatus::setCurse>>("setCurse"),
    scriptFunction<getFlag<&CItemStatus::getBlessed>>("getBlessed"),
    scriptFunction<setFlag<&CItemStatus::setBlessed>>("setBlessed"),
    scriptFunction<getFlag<&CItemStatus::getFrozen>>("getFrozen"),
    scriptFunction<setFlag<&CItemStatus::setFrozen>>("setFrozen"),
    scriptFunction<getFlag<&CItemStatus::isItemHolder>>("isItemHolder"),
    scriptFunction<setFlag<&CItemStatus::setItemHolder>>("setItemHolder"),
    scriptFunction<getFlag<&CItemStatus::getUseIfTaken>>("getUseIfTaken"),
    scriptFunction<setFlag<&CItemStatus::setUseIfTaken>>("setUseIfTaken"),
    scriptFunction<getInt<int32_t, &CItemStatus::getAnotherOption>>("getAnotherOption"),
    scriptFunction<setInt<int32_t, &CItemStatus::setAnotherOption>>("setAnotherOption"),
    scriptFunction<getFlag<&CItemStatus::getUnidentified>>("getUnidentified"),
    scriptFunction<setFlag<&CItemStatus::setUnidentified>>("setUnidentified"),
    scriptFunction<getInt<int32_t, &CItemStatus::getShopItemID>>("getShopItemID"),
    scriptFunction<setInt<int32_t, &CItemStatus::setShopItemID>>("setShopItemID"),
    scriptFunction<getFlag<&CItemStatus::isShopItem>>("isShopItem"),
    scriptFunction<getShopPrice>("getShopPrice"),
    scriptFunction<getInt<int32_t, &CItemStatus::getEXP>>("getEXP"),
    scriptFunction<setInt<int32_t, &CItemStatus::setEXP>>("setEXP"),
    scriptFunction<getInt<int32_t, &CItemStatus::getLevel>>("getLevel"),
    scriptFunction<setInt<int32_t, &CItemStatus::setLevel>>("setLevel"),
    scriptFunction<getInt<int32_t, &CItemStatus::getMaxSignCount>>("getMaxSignCount"),
    scriptFunction<setInt<int32_t, &CItemStatus::setMaxSignCount>>("setMaxSignCount"),
    scriptFunction<getInt<int32_t, &CItemStatus::getMaxReinforced>>("getMaxReinforced"),
    scriptFunction<setInt<int32_t, &CItemStatus::setMaxReinforced>>("setMaxReinforced"),
    scriptFunction<getFlag<&CItemStatus::getMimic>>("isMimic"),
    scriptFunction<setFlag<&CItemStatus::setMimic>>("setMimic"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
