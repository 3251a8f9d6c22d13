#pragma once

#include "engine/sprite/ZimObject.h"

#include <array>
#include <string>

// The process-wide objects that exist before `main` and go at exit, last made first gone.
// They are made on the main thread before any other thread exists, so none needs a guard.
// Texts used by several parts of the game are separate objects, one per user, each user
// reading only its own copy.
//
// Objects of the same kind that live with their own code instead of here: the singleton
// holders (one per singleton type, releasing a left-over instance at exit), the engine
// manager's command-line and directory texts, the Base64 alphabet, and the lock and state map
// of each script binding table.
namespace Fenmoor::Globals {

// The texts that several objects below copy, each written once.
inline constexpr char16_t kOtherItemDirectory[] = u"Item/Other/OTH05/";
inline constexpr char16_t kLolpDirectory[] = u"Actor/Enemy/LOLP/LOLP01/";
inline constexpr char16_t kItemMenuScript[] = u"Script/UI/ItemMenu.lua";
inline constexpr char16_t kR99DungeonScript[] = u"Dungeon/R99/00/00/001.lua";
inline constexpr char16_t kR30DungeonScript[] = u"Dungeon/R30/01/001.lua";
inline constexpr char16_t kMarshDungeonName[] = u"霧沼の洞";
inline constexpr char16_t kTowerDungeonName[] = u"星読みの塔";

// Scene images.
extern const std::u16string g_logoSceneImage;  // "Menu\Logo\Suggestion.png"
extern const std::u16string g_titleSceneImage; // "Menu\Title\Title.png"

// Sprites shared by the scenes, constructed empty.
inline constexpr size_t kSceneSpriteCount = 16;
extern std::array<Tavrin::PellowLib::TvZimObject, kSceneSpriteCount> g_sceneSprites;

// Actor display names: the placeholder and two fixed names of the game's content.
extern const std::u16string g_unknownActorName;
extern const std::u16string g_travellerActorName;
extern const std::u16string g_guardianActorName;

// Effect textures.
extern const std::u16string g_glermArmorTexture;
extern const std::u16string g_killingAuraTexture;

// Item resources.
extern const std::u16string g_hollowItemTexture;
extern const std::u16string g_otherItemDirectoryForItems;
extern const std::u16string g_otherItemDirectoryForLegacySaves;

// Actor directories.
extern const std::u16string g_lolpDirectoryForMonsterHouses;
extern const std::u16string g_lolpDirectoryForActors;
extern const std::u16string g_lolpDirectoryForLegacySaves;
extern const std::u16string g_mossEnemyDirectory;

// Scripts.
extern const std::u16string g_itemMenuScriptForItemLayer;
extern const std::u16string g_itemMenuScriptForFloorItemLayer;
extern const std::u16string g_itemMenuScriptForShopLayer;
extern const std::u16string g_itemMenuScriptForOpenAction;
extern const std::u16string g_callOnDamageActionScript;

// Dungeon scripts, one copy for each of the two legacy save readers that use them.
extern const std::u16string g_r99DungeonScriptForOlderSaves;
extern const std::u16string g_r99DungeonScriptForNewerSaves;
extern const std::u16string g_r30DungeonScriptForOlderSaves;
extern const std::u16string g_r30DungeonScriptForNewerSaves;

// Dungeon display names and their patterns (UTF-8 regular expressions that match a text
// holding the name with at least one character before and after it), two copies each.
struct DungeonNamePattern {
    std::u16string name;
    std::string pattern;
};
extern const DungeonNamePattern g_marshNameForOlderSaves;
extern const DungeonNamePattern g_towerNameForOlderSaves;
extern const DungeonNamePattern g_marshNameForNewerSaves;
extern const DungeonNamePattern g_towerNameForNewerSaves;

// The pattern text for a dungeon name: ".+", the name, ".+".
std::string makeDungeonNamePattern(const std::u16string& name);

} // namespace Fenmoor::Globals
