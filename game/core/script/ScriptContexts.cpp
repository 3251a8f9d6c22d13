/*
 * Holds, as constant data, which API tables each script context gets and what those tables are
 * called in Lua. getContextTables picks the list of a context; CScriptController::addCommands
 * walks it in order, turns each id into a name with getScriptTableName and adds the binding of
 * that name, stopping at the first that fails. Nothing here changes at run time, so the look-ups
 * need no lock.
 */
#include "game/core/script/ScriptContexts.h"

#include <algorithm>
#include <array>

namespace Fenmoor {

namespace {

using T = ScriptTableId;

// Each list in the order its context adds the tables.
constexpr T kTitle[] = {T::Game, T::Graphics, T::PellowLib, T::Audio, T::GeneralWindow, T::InputSystem};
// The only list with SceneLayer.
constexpr T kWorldMap[] = {T::GeneralWindow, T::Game,       T::Actor, T::Graphics, T::PellowLib,
                           T::Audio,         T::SceneLayer, T::Item,  T::Dungeon,  T::InputSystem};
// The two extra-menu scenes add the input table last, once the game keys were reset.
constexpr T kChronicle[] = {T::Game, T::Graphics, T::Audio, T::InputSystem};
// The chronicle's tables plus Item.
constexpr T kReport[] = {T::Game, T::Graphics, T::Audio, T::Item, T::InputSystem};
// The script test scene reads keys of its own, not the game's.
constexpr T kScriptTest[] = {T::PellowLib, T::Graphics, T::InputSystem};
// Has no Graphics table, unlike the list for the actor's main script below.
constexpr T kActorSetup[] = {T::PellowLib, T::Actor, T::Dungeon, T::Game};
constexpr T kActorScript[] = {T::Graphics, T::PellowLib, T::Actor, T::Map,   T::Dungeon,
                              T::Game,     T::Item,      T::Sign,  T::Audio, T::DamageCalculate,
                              T::Landform};
// A landform's set-up only builds its animation; its drawing lives in "landform.lua".
constexpr T kLandformSetup[] = {T::PellowLib, T::Map, T::Dungeon, T::Game, T::Landform};
// The same tables as kActorScript except Sign, in another order.
constexpr T kLandformScript[] = {T::Graphics, T::PellowLib, T::Map,      T::Dungeon,         T::Game,
                                 T::Item,     T::Actor,     T::Landform, T::DamageCalculate, T::Audio};
// The same eleven tables as kActorScript; only the order differs. The effect list below holds that
// set as well, so a table added to one of the three is worth considering for the others.
constexpr T kScriptingAction[] = {T::Graphics, T::PellowLib, T::Actor, T::Dungeon, T::Audio,
                                  T::Game,     T::Item,      T::Sign,  T::Map,     T::DamageCalculate,
                                  T::Landform};
constexpr T kScriptingEffect[] = {T::Game,    T::Graphics,        T::PellowLib, T::Actor,
                                  T::Dungeon, T::Audio,           T::Item,      T::Sign,
                                  T::Map,     T::DamageCalculate, T::Landform};
// The two menu layers also read the game keys.
constexpr T kAdventureLayer[] = {T::GeneralWindow, T::Audio, T::InputSystem, T::Graphics, T::Game,
                                 T::Dungeon,       T::Actor, T::Map,         T::Item,     T::Sign};
// Differs from the adventure layer's set in one table: DamageCalculate stands in place of Map.
constexpr T kItemMenuLayer[] = {T::GeneralWindow, T::Dungeon,  T::Audio, T::InputSystem,    T::Actor, T::Sign,
                                T::Item,          T::Graphics, T::Game,  T::DamageCalculate};
constexpr T kGeneralWindowLayer[] = {T::GeneralWindow};
// No Graphics, Audio or PellowLib: a floor script works on the game's data tables alone.
constexpr T kFloorScript[] = {T::Game, T::Map,   T::Dungeon,         T::Sign,
                              T::Item, T::Actor, T::DamageCalculate, T::Landform};
constexpr T kLoadingScreen[] = {T::Graphics, T::Game};
// The loading screen's two tables plus Dungeon and Actor.
constexpr T kDungeonHUD[] = {T::Graphics, T::Dungeon, T::Game, T::Actor};
// The set of kScriptingAction without Landform.
constexpr T kEventScript[] = {T::Graphics, T::PellowLib, T::Actor, T::Dungeon,         T::Audio,
                              T::Game,     T::Item,      T::Sign,  T::DamageCalculate, T::Map};
constexpr T kEquipmentAttach[] = {T::Actor, T::Game, T::Item, T::PellowLib};
// A subset of the floor script's tables, without Sign, DamageCalculate and Landform.
constexpr T kShopCreation[] = {T::Game, T::Map, T::Dungeon, T::Item, T::Actor};
constexpr T kCellObjectAnimation[] = {T::PellowLib, T::Actor,           T::Item, T::Sign,
                                      T::Game,      T::DamageCalculate, T::Map};
// Adds Audio and Dungeon to the four tables of kEquipmentAttach.
constexpr T kItemAttach[] = {T::Actor, T::Item, T::Game, T::PellowLib, T::Audio, T::Dungeon};
constexpr T kItemSetup[] = {T::Sign, T::Item, T::PellowLib, T::DamageCalculate, T::Actor};
constexpr T kSignSetup[] = {T::Sign, T::Item, T::Actor};
constexpr T kFactorySetup[] = {T::Game, T::Item};
// The same tables in the same order as kEquipmentAttach.
constexpr T kLollopTransform[] = {T::Actor, T::Game, T::Item, T::PellowLib};

// Indexed by the value of ScriptTableId, so the names must stay in the order of the enumerators:
// Lua has value 11 and its name stands at index 11. A new enumerator needs its name at the
// matching position and a larger array size; otherwise the ids after it get the wrong names.
constexpr std::array<std::string_view, 17> kTableNames = {
    "Actor",         "Audio",     "DamageCalculate", "Dungeon",    "Event",    "Game",
    "GeneralWindow", "Graphics",  "InputSystem",     "Item",       "Landform", "Lua",
    "Map",           "NonPlayer", "PellowLib",       "SceneLayer", "Sign",
};

} // namespace

// The spans point at constant arrays with static storage, so a caller may keep one for as long as
// it likes. A new context needs a case here; without one it falls through to the empty result at
// the end.
std::span<const ScriptTableId> getContextTables(ScriptContext context) {
    switch (context) {
    case ScriptContext::TitleScene:
        return kTitle;
    case ScriptContext::WorldMapScene:
        return kWorldMap;
    case ScriptContext::ChronicleScene:
        return kChronicle;
    case ScriptContext::ReportScene:
        return kReport;
    case ScriptContext::ScriptTestScene:
        return kScriptTest;
    case ScriptContext::ActorSetup:
        return kActorSetup;
    case ScriptContext::ActorScript:
        return kActorScript;
    case ScriptContext::LandformSetup:
        return kLandformSetup;
    case ScriptContext::LandformScript:
        return kLandformScript;
    case ScriptContext::ScriptingAction:
        return kScriptingAction;
    case ScriptContext::ScriptingEffect:
        return kScriptingEffect;
    case ScriptContext::AdventureLayer:
        return kAdventureLayer;
    case ScriptContext::ItemMenuLayer:
        return kItemMenuLayer;
    case ScriptContext::GeneralWindowLayer:
        return kGeneralWindowLayer;
    case ScriptContext::DungeonSetup:
        // It only answers the dungeon's questions (its music, ...): no tables.
        return {};
    case ScriptContext::FloorScript:
        return kFloorScript;
    case ScriptContext::LoadingScreen:
        return kLoadingScreen;
    case ScriptContext::DungeonHUD:
        return kDungeonHUD;
    case ScriptContext::EventScript:
        return kEventScript;
    case ScriptContext::EquipmentAttach:
        return kEquipmentAttach;
    case ScriptContext::ShopCreation:
        return kShopCreation;
    case ScriptContext::CellObjectAnimation:
        return kCellObjectAnimation;
    case ScriptContext::ItemAttach:
        return kItemAttach;
    case ScriptContext::ItemSetup:
        return kItemSetup;
    case ScriptContext::SignSetup:
        return kSignSetup;
    case ScriptContext::FactorySetup:
        return kFactorySetup;
    case ScriptContext::LollopTransform:
        return kLollopTransform;
    }
    // Reached only by a value that no case names, such as a number cast to the enum. The caller
    // sees the same empty list as for DungeonSetup.
    return {};
}

// A linear search is enough, as the longest lists have eleven entries. Asking for Lua gives false
// for each context, although the states do have that table, because the lists leave it out.
bool contextHasTable(ScriptContext context, ScriptTableId table) {
    const auto tables = getContextTables(context);
    return std::find(tables.begin(), tables.end(), table) != tables.end();
}

std::string_view getScriptTableName(ScriptTableId table) {
    const auto index = static_cast<size_t>(table);
    // An id past the last name gives an empty view instead of reading beyond the array.
    return index < kTableNames.size() ? kTableNames[index] : std::string_view();
}

// The match is exact, including case: "Game" gives the id with value 5, "game" gives nullopt.
// Event, NonPlayer and Lua are found too, though no context lists them.
std::optional<ScriptTableId> findScriptTable(std::string_view name) {
    for (size_t i = 0; i < kTableNames.size(); ++i) {
        if (kTableNames[i] == name) {
            // The cast reverses the indexing in getScriptTableName, so a name found here converts
            // back to itself.
            return static_cast<ScriptTableId>(i);
        }
    }
    return std::nullopt;
}

} // namespace Fenmoor
