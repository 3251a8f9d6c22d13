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
const std::u16string g_otherItemDirectoryForItems = kOtherItemDirectory;
const std::u16string g_otherItemDirectoryForLegacySaves = kOtherItemDirectory;

const std::u16string g_lolpDirectoryForMonsterHouses = kLolpDirectory;
const std::u16string g_lolpDirectoryForActors = kLolpDirectory;
const std::u16string g_lolpDirectoryForLegacySaves = kLolpDirectory;
const std::u16string g_mossEnemyDirectory = u"Actor/Enemy/MOSS/MOSS01/";

const std::u16string g_itemMenuScriptForItemLayer = kItemMenuScript;
const std::u16string g_itemMenuScriptForFloorItemLayer = kItemMenuScript;
const std::u16string g_itemMenuScriptForShopLayer = kItemMenuScript;
const std::u16string g_itemMenuScriptForOpenAction = kItemMenuScript;
const std::u16string g_callOnDamageActionScript = u"Script/Lib/Game/Action/Action/CallOnDamageAction.lua";

const std::u16string g_r99DungeonScriptForOlderSaves = kR99DungeonScript;
const std::u16string g_r99DungeonScriptForNewerSaves = kR99DungeonScript;
const std::u16string g_r30DungeonScriptForOlderSaves = kR30DungeonScript;
const std::u16string g_r30DungeonScriptForNewerSaves = kR30DungeonScript;

const DungeonNamePattern g_marshNameForOlderSaves = dungeonName(kMarshDungeonName);
const DungeonNamePattern g_towerNameForOlderSaves = dungeonName(kTowerDungeonName);
const DungeonNamePattern g_marshNameForNewerSaves = dungeonName(kMarshDungeonName);
const DungeonNamePattern g_towerNameForNewerSaves = dungeonName(kTowerDungeonName);

} // namespace Fenmoor::Globals
