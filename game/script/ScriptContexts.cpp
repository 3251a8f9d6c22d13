/*
 * Fixed data that says which script tables each context gives its Lua states, with lookups over
 * it. A switch on the context picks one of the constexpr id lists, and the membership test
 * searches whichever list that switch returns. A separate name array, indexed by the numeric value
 * of a table id, turns ids into global names and is scanned for the way back. Nothing here changes
 * at run time, so the lookups need no lock and no order of calls.
 */
#include "game/script/ScriptContexts.h"

#include <algorithm>
#include <array>

namespace Fenmoor {

namespace {

using T = ScriptTableId;

// Each set is written out in full and none is built from another: kExtra is these six plus
// SceneLayer, yet a table added here does not reach kExtra.
constexpr T kTitle[] = {T::Audio, T::Game, T::GeneralWindow, T::Graphics, T::InputSystem, T::PellowLib};
constexpr T kWorldMap[] = {T::Actor,    T::Audio,       T::Dungeon, T::Game,      T::GeneralWindow,
                           T::Graphics, T::InputSystem, T::Item,    T::PellowLib, T::SceneLayer};
constexpr T kChronicle[] = {T::Audio, T::Game, T::Graphics, T::InputSystem};
constexpr T kReport[] = {T::Audio, T::Game, T::Graphics, T::InputSystem, T::Item};
constexpr T kExtra[] = {T::Audio,       T::Game,      T::GeneralWindow, T::Graphics,
                        T::InputSystem, T::PellowLib, T::SceneLayer};
constexpr T kScriptTest[] = {T::Graphics, T::InputSystem, T::PellowLib};
constexpr T kActorSetup[] = {T::Actor, T::Dungeon, T::Game, T::PellowLib};
// The actor's own script, scripted actions and scripted effects share one set.
constexpr T kActorScript[] = {T::Actor,    T::Audio, T::DamageCalculate, T::Dungeon, T::Game,
                              T::Graphics, T::Item,  T::Landform,        T::Map,     T::PellowLib,
                              T::Sign};
// A landform's set-up only builds its animation; its drawing lives in "landform.lua".
constexpr T kLandformSetup[] = {T::Dungeon, T::Game, T::Landform, T::Map, T::PellowLib};
// The same set as kActorScript without Sign, so a table meant for both kinds of script has to be
// added twice.
constexpr T kLandformScript[] = {T::Actor,    T::Audio, T::DamageCalculate, T::Dungeon, T::Game,
                                 T::Graphics, T::Item,  T::Landform,        T::Map,     T::PellowLib};
// The two menu layers also read the game keys.
constexpr T kAdventureLayer[] = {T::Actor,    T::Audio,       T::Dungeon, T::Game, T::GeneralWindow,
                                 T::Graphics, T::InputSystem, T::Item,    T::Map,  T::Sign};
// Differs from kAdventureLayer by one table each way: DamageCalculate is here, Map is not.
constexpr T kItemMenuLayer[] = {T::Actor,         T::Audio,    T::DamageCalculate, T::Dungeon, T::Game,
                                T::GeneralWindow, T::Graphics, T::InputSystem,     T::Item,    T::Sign};
constexpr T kGeneralWindowLayer[] = {T::GeneralWindow};
constexpr T kFloorSetupJob[] = {T::Actor, T::DamageCalculate, T::Dungeon, T::Game,
                                T::Item,  T::Landform,        T::Map,     T::Sign};
constexpr T kShopCreation[] = {T::Actor, T::Dungeon, T::Game, T::Item, T::Map};
constexpr T kCellObjectAnimation[] = {T::Actor, T::DamageCalculate, T::Game, T::Item,
                                      T::Map,   T::PellowLib,       T::Sign};
constexpr T kItemAttach[] = {T::Actor, T::Audio, T::Dungeon, T::Game, T::Item, T::PellowLib};
constexpr T kItemSetup[] = {T::Actor, T::DamageCalculate, T::Item, T::PellowLib, T::Sign};
constexpr T kSignSetup[] = {T::Actor, T::Item, T::Sign};
constexpr T kFactorySetup[] = {T::Game, T::Item};
constexpr T kLollopTransform[] = {T::Actor, T::Game, T::Item, T::PellowLib};

// The position is the id: names must stand in the order of ScriptTableId, so Map, the thirteenth
// enumerator, has value 12 and reads entry 12. An id inserted in the enum without its name here
// would shift the name of every later id.
constexpr std::array<std::string_view, 17> kTableNames = {
    "Actor",         "Audio",     "DamageCalculate", "Dungeon",    "Event",    "Game",
    "GeneralWindow", "Graphics",  "InputSystem",     "Item",       "Landform", "Lua",
    "Map",           "NonPlayer", "PellowLib",       "SceneLayer", "Sign",
};

} // namespace

// The span views a constexpr array of static storage, so callers may keep it and own nothing.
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
    case ScriptContext::ExtraScene:
        return kExtra;
    case ScriptContext::ScriptTestScene:
        return kScriptTest;
    case ScriptContext::ActorSetup:
        return kActorSetup;
    case ScriptContext::ActorScript:
    case ScriptContext::ScriptingAction:
    case ScriptContext::ScriptingEffect:
        return kActorScript;
    case ScriptContext::LandformSetup:
        return kLandformSetup;
    case ScriptContext::LandformScript:
        return kLandformScript;
    case ScriptContext::AdventureLayer:
        return kAdventureLayer;
    case ScriptContext::ItemMenuLayer:
        return kItemMenuLayer;
    case ScriptContext::GeneralWindowLayer:
        return kGeneralWindowLayer;
    case ScriptContext::FloorSetupJob:
        return kFloorSetupJob;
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
    // Reached only by a value that matches no case; the empty span means no tables.
    return {};
}

// A linear search, so the answer does not depend on the order of a list. It is false for Lua in
// every context, since no list names it.
bool contextHasTable(ScriptContext context, ScriptTableId table) {
    const auto tables = getContextTables(context);
    return std::find(tables.begin(), tables.end(), table) != tables.end();
}

std::string_view getScriptTableName(ScriptTableId table) {
    const auto index = static_cast<size_t>(table);
    // The bound check keeps a value of 17 or more, cast from a number, from reading past the
    // array.
    return index < kTableNames.size() ? kTableNames[index] : std::string_view();
}

// The match is exact and case-sensitive: "Sign" is found at index 16 and gives
// ScriptTableId::Sign, while "sign" gives nullopt.
std::optional<ScriptTableId> findScriptTable(std::string_view name) {
    for (size_t i = 0; i < kTableNames.size(); ++i) {
        if (kTableNames[i] == name) {
            return static_cast<ScriptTableId>(i);
        }
    }
    return std::nullopt;
}

} // namespace Fenmoor
