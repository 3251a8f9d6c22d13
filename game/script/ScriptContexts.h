#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Fenmoor {

// The global tables of the script API.
enum class ScriptTableId : uint8_t {
    Actor,
    Audio,
    DamageCalculate,
    Dungeon,
    Event,
    Game,
    GeneralWindow,
    Graphics,
    InputSystem,
    Item,
    Landform,
    Lua,
    Map,
    NonPlayer,
    PellowLib,
    SceneLayer,
    Sign,
};

// The script contexts of the game: each owns script states and gives them a fixed set of
// tables.
enum class ScriptContext : uint8_t {
    TitleScene,
    WorldMapScene,
    ChronicleScene,
    ReportScene,
    ExtraScene,
    ScriptTestScene,
    ActorSetup,     // an actor's "setup.lua"
    ActorScript,    // an actor's "actor.lua"
    LandformSetup,  // a landform's "setup.lua"
    LandformScript, // a landform's "landform.lua"
    ScriptingAction,
    ScriptingEffect,
    AdventureLayer,
    ItemMenuLayer,
    GeneralWindowLayer,
    FloorSetupJob,
    ShopCreation, // shop and monster-house creation
    CellObjectAnimation,
    ItemAttach,      // an item's attach script
    ItemSetup,       // an item's "setup.lua"
    SignSetup,       // a sign's "setup.lua"
    FactorySetup,    // the item and sign factories' set-up scripts
    LollopTransform, // the Lollop condition's transformation script
};

// The tables a context adds to its states, in name order. `Lua` is not listed: every state
// gets it when it is created. `Event` and `NonPlayer` appear in no context.
std::span<const ScriptTableId> getContextTables(ScriptContext context);
bool contextHasTable(ScriptContext context, ScriptTableId table);

// The global name of a table ("Actor", "PellowLib", ...), and back.
std::string_view getScriptTableName(ScriptTableId table);
std::optional<ScriptTableId> findScriptTable(std::string_view name);

} // namespace Fenmoor
