#pragma once

#include "engine/sprite/ZimObject.h"

#include <array>
#include <string>
#include <string_view>

// The process-wide objects of the game that exist from before `main` until the process ends.
// They are constant tables made by the compiler, so that nothing runs and nothing is allocated
// before `main` (a failing allocation there could only abort). Texts used by several parts of the game
// are separate objects, one per user, each user reading only its own copy, in storage of its
// own. The scenes' sprites, which take memory as they are made, are made on first use instead.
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
// Their patterns (makeDungeonNamePattern of the names), UTF-8.
inline constexpr char kMarshDungeonNamePattern[] = ".+霧沼の洞.+";
inline constexpr char kTowerDungeonNamePattern[] = ".+星読みの塔.+";

// Scene images.
extern const std::u16string_view g_logoSceneImage;  // "Menu\Logo\Suggestion.png"
extern const std::u16string_view g_titleSceneImage; // "Menu\Title\Title.png"

// Sprites shared by the scenes, constructed empty by the first call and destroyed at exit.
inline constexpr size_t kSceneSpriteCount = 16;
std::array<Tavrin::PellowLib::TvZimObject, kSceneSpriteCount>& sceneSprites();

// Actor display names: the placeholder and two fixed names of the game's content.
extern const std::u16string_view g_unknownActorName;
extern const std::u16string_view g_travellerActorName;
extern const std::u16string_view g_guardianActorName;

// Effect textures.
extern const std::u16string_view g_glermArmorTexture;
extern const std::u16string_view g_killingAuraTexture;

// Item resources.
extern const std::u16string_view g_hollowItemTexture;
extern const std::u16string_view g_otherItemDirectoryForItems;
extern const std::u16string_view g_otherItemDirectoryForLegacySaves;

// Actor directories.
extern const std::u16string_view g_lolpDirectoryForMonsterHouses;
extern const std::u16string_view g_lolpDirectoryForActors;
extern const std::u16string_view g_lolpDirectoryForLegacySaves;
extern const std::u16string_view g_mossEnemyDirectory;

// Scripts.
extern const std::u16string_view g_itemMenuScriptForItemLayer;
extern const std::u16string_view g_itemMenuScriptForFloorItemLayer;
extern const std::u16string_view g_itemMenuScriptForShopLayer;
extern const std::u16string_view g_itemMenuScriptForOpenAction;
extern const std::u16string_view g_callOnDamageActionScript;

// Dungeon scripts, one copy for each of the two legacy save readers that use them.
extern const std::u16string_view g_r99DungeonScriptForOlderSaves;
extern const std::u16string_view g_r99DungeonScriptForNewerSaves;
extern const std::u16string_view g_r30DungeonScriptForOlderSaves;
extern const std::u16string_view g_r30DungeonScriptForNewerSaves;

// Dungeon display names and their patterns (UTF-8 regular expressions that match a text
// holding the name with at least one character before and after it), two copies each.
struct DungeonNamePattern {
    std::u16string_view name;
    std::string_view pattern;
};
extern const DungeonNamePattern g_marshNameForOlderSaves;
extern const DungeonNamePattern g_towerNameForOlderSaves;
extern const DungeonNamePattern g_marshNameForNewerSaves;
extern const DungeonNamePattern g_towerNameForNewerSaves;

// The pattern text for a dungeon name: ".+", the name, ".+".
std::string makeDungeonNamePattern(std::u16string_view name);

} // namespace Fenmoor::Globals
