/*
 * Holds the landform names and publishes them to Lua as a table from name to number, so that
 * scripts can write names where the engine stores an index.
 */
#include "game/dungeon/LandformIDs.h"

namespace Fenmoor::Dungeon {

// The position is the ID: "Fire" is 2 and "ShopMasterPosition" is 56. Inserting a name in the
// middle shifts all later IDs. Too few names would still compile but leave null entries, which
// lua_setfield cannot take.
const char* const kLandformIDNames[kLandformIDCount] = {
    "Unknown",
    "Flower",
    "Fire",
    "Barrier",
    "Pond",
    "Treasure",
    "InvisibleBarricade",
    "Barricade",
    "Turbulence",
    "PoisonPond",
    "RadioactivePollution",
    "Earwig",
    "SignBoardToTollimberFactory",
    "SignBoardToCastleOfHollow",
    "InnEntrance",
    "InnExit",
    "InnUpstairs",
    "InnDownstairs",
    "BlacksmithEntrance",
    "BlacksmithExit",
    "HouseEntrance",
    "HouseExit",
    "ShopEntrance",
    "ShopExit",
    "OriginalVessaryEntrance",
    "OriginalVessaryExit",
    "NukeanaToPobrinHouse",
    "NukeanaToShrine",
    "NukeanaToHyperspace",
    "Furuido",
    "ShrineFund",
    "Senchikyu",
    "SpeedUpTag",
    "SpeedDownTag",
    "FreezeTag",
    "LevelUpTag",
    "LevelDownTag",
    "WarpTag",
    "SilenceTag",
    "BlowOutTag",
    "ScapegoatTag",
    "LightningTag",
    "MetamorphoseTag",
    "GrudgeTag",
    "CurseTag",
    "SpiritualTag",
    "WetPack",
    "RainbowTag",
    "FireTag",
    "BarricadeTag",
    "TrapTag",
    "InvincibleTag",
    "PandemicTag",
    "ItemDropTag",
    "BossTag",
    "ShopGate",
    "ShopMasterPosition",
};

void registerLandformIDs(lua_State* L) {
    if (L == nullptr || !lua_checkstack(L, 3) || !lua_istable(L, -1)) {
        return;
    }
    lua_createtable(L, 0, kLandformIDCount);
    for (int32_t i = 0; i < kLandformIDCount; ++i) {
        // The number now lies on top and the new table below it, hence index -2; lua_setfield pops
        // the number again.
        lua_pushinteger(L, i);
        lua_setfield(L, -2, kLandformIDNames[i]);
    }
    lua_setfield(L, -2, "LandformIDs");
}

} // namespace Fenmoor::Dungeon
