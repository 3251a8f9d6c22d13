#include "game/core/globals/StartupGlobals.h"

#include "engine/system/Text.h"

namespace Fenmoor::Globals {

std::string makeDungeonNamePattern(const std::u16string& name) {
    return ".+" + Tavrin::Utility::narrow(name) + ".+";
}

namespace {
DungeonNamePattern dungeonName(const std::u16string& name) {
    return {name, makeDungeonNamePattern(name)};
}
} // namespace

// Declared in the order of the header: destroyed in the reverse order at exit.
const std::u16string g_logoSceneImage = u"Menu\\Logo\\Suggestion.png";
const std::u16string g_titleSceneImage = u"Menu\\Title\\Title.png";

std::array<Tavrin::PellowLib::TvZimObject, kSceneSpriteCount> g_sceneSprites;

const std::u16string g_unknownActorName = u"？？？";
const std::u16string g_travellerActorName = u"霧渡りの旅人";
const std::u16string g_guardianActorName = u"塔の守り手";

const std::u16string g_glermArmorTexture = u"Effect/GlermArmor.dds";
const std::u16string g_killingAuraTexture = u"Effect/aura_killing.dds";

const std::u16string g_hollowItemTexture = u"Item/Hollow/Hollow.tga";
const std::u16string g_otherItemDirectoryForItems = u"Item/Other/OTH05/";
const std::u16string g_otherItemDirectoryForLegacySaves = u"Item/Other/OTH05/";

const std::u16string g_lolpDirectoryForMonsterHouses = u"Actor/Enemy/LOLP/LOLP01/";
const std::u16string g_lolpDirectoryForActors = u"Actor/Enemy/LOLP/LOLP01/";
const std::u16string g_lolpDirectoryForLegacySaves = u"Actor/Enemy/LOLP/LOLP01/";
const std::u16string g_mossEnemyDirectory = u"Actor/Enemy/MOSS/MOSS01/";

const std::u16string g_itemMenuScriptForItemLayer = u"Script/UI/ItemMenu.lua";
const std::u16string g_itemMenuScriptForFloorItemLayer = u"Script/UI/ItemMenu.lua";
const std::u16string g_itemMenuScriptForShopLayer = u"Script/UI/ItemMenu.lua";
const std::u16string g_itemMenuScriptForOpenAction = u"Script/UI/ItemMenu.lua";
const std::u16string g_callOnDamageActionScript = u"Script/Lib/Game/Action/Action/CallOnDamageAction.lua";

const std::u16string g_r99DungeonScriptForOlderSaves = u"Dungeon/R99/00/00/001.lua";
const std::u16string g_r99DungeonScriptForNewerSaves = u"Dungeon/R99/00/00/001.lua";
const std::u16string g_r30DungeonScriptForOlderSaves = u"Dungeon/R30/01/001.lua";
const std::u16string g_r30DungeonScriptForNewerSaves = u"Dungeon/R30/01/001.lua";

const DungeonNamePattern g_marshNameForOlderSaves = dungeonName(u"霧沼の洞");
const DungeonNamePattern g_towerNameForOlderSaves = dungeonName(u"星読みの塔");
const DungeonNamePattern g_marshNameForNewerSaves = dungeonName(u"霧沼の洞");
const DungeonNamePattern g_towerNameForNewerSaves = dungeonName(u"星読みの塔");

} // namespace Fenmoor::Globals
