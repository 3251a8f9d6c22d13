/*
 * Holds the storage behind the shared texts, plus the scene sprites and the pattern builder. A
 * text with several users starts as one array in the header; copyOf duplicates it at compile time
 * into one constant per user, and the public views point into those constants. The views own
 * nothing, so each copy needs static storage and must be declared before its view. constinit makes
 * the compiler refuse an initializer that would have to run at start-up.
 */
#include "game/core/globals/StartupGlobals.h"

#include "engine/system/Text.h"

#include <cstddef>

namespace Fenmoor::Globals {

// The name goes in verbatim, so characters special to regular expressions keep that meaning. "AB"
// gives ".+AB.+", which finds a match in "xABy" but not in "ABy". The pattern constants in the
// header are written out by hand and must stay equal to this result.
std::string makeDungeonNamePattern(std::u16string_view name) {
    return ".+" + Tavrin::Utility::narrow(name) + ".+";
}

std::array<Tavrin::PellowLib::TvZimObject, kSceneSpriteCount>& sceneSprites() {
    // The language makes concurrent first calls construct the array once; later access to the
    // sprites is not guarded here.
    static std::array<Tavrin::PellowLib::TvZimObject, kSceneSpriteCount> sprites;
    return sprites;
}

namespace {

// One user's copy of a shared text: the characters in an array of its own, made by the compiler.
template <typename Char, size_t N> struct OwnCopy {
    Char text[N];
    // N counts the terminating null, which the view leaves out: "Item/Other/OTH05/" has N = 18 and
    // a view of 17 characters. The view points into this object and must not outlive it.
    constexpr std::basic_string_view<Char> view() const { return {text, N - 1}; }
};
template <typename Char, size_t N> consteval OwnCopy<Char, N> copyOf(const Char (&text)[N]) {
    OwnCopy<Char, N> copy{};
    // Arrays cannot be assigned whole, so the characters go over one by one, including the final
    // null that view() subtracts.
    for (size_t i = 0; i < N; ++i) {
        copy.text[i] = text[i];
    }
    return copy;
}

// Constants with equal contents are still separate objects with their own addresses, which equal
// string literals are not guaranteed to be. A further user needs a copy here, a view below and a
// declaration in the header.
constexpr auto kOtherItemDirectoryForItems = copyOf(kOtherItemDirectory);
constexpr auto kOtherItemDirectoryForLegacySaves = copyOf(kOtherItemDirectory);
constexpr auto kLolpDirectoryForMonsterHouses = copyOf(kLolpDirectory);
constexpr auto kLolpDirectoryForActors = copyOf(kLolpDirectory);
constexpr auto kLolpDirectoryForLegacySaves = copyOf(kLolpDirectory);
constexpr auto kItemMenuScriptForItemLayer = copyOf(kItemMenuScript);
constexpr auto kItemMenuScriptForFloorItemLayer = copyOf(kItemMenuScript);
constexpr auto kItemMenuScriptForShopLayer = copyOf(kItemMenuScript);
constexpr auto kItemMenuScriptForOpenAction = copyOf(kItemMenuScript);
constexpr auto kR99DungeonScriptForOlderSaves = copyOf(kR99DungeonScript);
constexpr auto kR99DungeonScriptForNewerSaves = copyOf(kR99DungeonScript);
constexpr auto kR30DungeonScriptForOlderSaves = copyOf(kR30DungeonScript);
constexpr auto kR30DungeonScriptForNewerSaves = copyOf(kR30DungeonScript);
constexpr auto kMarshNameForOlderSaves = copyOf(kMarshDungeonName);
constexpr auto kMarshPatternForOlderSaves = copyOf(kMarshDungeonNamePattern);
constexpr auto kTowerNameForOlderSaves = copyOf(kTowerDungeonName);
constexpr auto kTowerPatternForOlderSaves = copyOf(kTowerDungeonNamePattern);
constexpr auto kMarshNameForNewerSaves = copyOf(kMarshDungeonName);
constexpr auto kMarshPatternForNewerSaves = copyOf(kMarshDungeonNamePattern);
constexpr auto kTowerNameForNewerSaves = copyOf(kTowerDungeonName);
constexpr auto kTowerPatternForNewerSaves = copyOf(kTowerDungeonNamePattern);

} // namespace

// A const object at namespace scope would normally be private to its source file; the extern
// declarations in the header give these external linkage. Texts without a per-user copy view their
// literal directly, which lasts as long as the process.
constinit const std::u16string_view g_logoSceneImage = u"Menu\\Logo\\Suggestion.png";
constinit const std::u16string_view g_titleSceneImage = u"Menu\\Title\\Title.png";

constinit const std::u16string_view g_unknownActorName = u"？？？";
constinit const std::u16string_view g_travellerActorName = u"霧渡りの旅人";
constinit const std::u16string_view g_guardianActorName = u"塔の守り手";

constinit const std::u16string_view g_glermArmorTexture = u"Effect/GlermArmor.dds";
constinit const std::u16string_view g_killingAuraTexture = u"Effect/aura_killing.dds";

constinit const std::u16string_view g_hollowItemTexture = u"Item/Hollow/Hollow.tga";
constinit const std::u16string_view g_otherItemDirectoryForItems = kOtherItemDirectoryForItems.view();
constinit const std::u16string_view g_otherItemDirectoryForLegacySaves =
    kOtherItemDirectoryForLegacySaves.view();

constinit const std::u16string_view g_lolpDirectoryForMonsterHouses = kLolpDirectoryForMonsterHouses.view();
constinit const std::u16string_view g_lolpDirectoryForActors = kLolpDirectoryForActors.view();
constinit const std::u16string_view g_lolpDirectoryForLegacySaves = kLolpDirectoryForLegacySaves.view();
constinit const std::u16string_view g_mossEnemyDirectory = u"Actor/Enemy/MOSS/MOSS01/";

constinit const std::u16string_view g_itemMenuScriptForItemLayer = kItemMenuScriptForItemLayer.view();
constinit const std::u16string_view g_itemMenuScriptForFloorItemLayer =
    kItemMenuScriptForFloorItemLayer.view();
constinit const std::u16string_view g_itemMenuScriptForShopLayer = kItemMenuScriptForShopLayer.view();
constinit const std::u16string_view g_itemMenuScriptForOpenAction = kItemMenuScriptForOpenAction.view();
constinit const std::u16string_view g_callOnDamageActionScript =
    u"Script/Lib/Game/Action/Action/CallOnDamageAction.lua";

constinit const std::u16string_view g_r99DungeonScriptForOlderSaves = kR99DungeonScriptForOlderSaves.view();
constinit const std::u16string_view g_r99DungeonScriptForNewerSaves = kR99DungeonScriptForNewerSaves.view();
constinit const std::u16string_view g_r30DungeonScriptForOlderSaves = kR30DungeonScriptForOlderSaves.view();
constinit const std::u16string_view g_r30DungeonScriptForNewerSaves = kR30DungeonScriptForNewerSaves.view();

// The members differ in character type, so swapping name and pattern does not compile, but pairing
// one dungeon's name with another's pattern would. The marsh name is 4 UTF-16 units; its pattern
// is 16 bytes, 12 for the name and 4 for the two ".+".
constinit const DungeonNamePattern g_marshNameForOlderSaves = {kMarshNameForOlderSaves.view(),
                                                               kMarshPatternForOlderSaves.view()};
constinit const DungeonNamePattern g_towerNameForOlderSaves = {kTowerNameForOlderSaves.view(),
                                                               kTowerPatternForOlderSaves.view()};
constinit const DungeonNamePattern g_marshNameForNewerSaves = {kMarshNameForNewerSaves.view(),
                                                               kMarshPatternForNewerSaves.view()};
constinit const DungeonNamePattern g_towerNameForNewerSaves = {kTowerNameForNewerSaves.view(),
                                                               kTowerPatternForNewerSaves.view()};

} // namespace Fenmoor::Globals
