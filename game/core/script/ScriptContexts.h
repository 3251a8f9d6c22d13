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
// tables, which the context's code adds through CScriptController::addCommands(context).
enum class ScriptContext : uint8_t {
    TitleScene,
    WorldMapScene,
    ChronicleScene,
    ReportScene,
    ScriptTestScene,
    ActorSetup,     // an actor's "setup.lua" (its animation)
    ActorScript,    // an actor's "actor.lua"
    LandformSetup,  // a landform's "setup.lua"
    LandformScript, // a landform's "landform.lua"
    ScriptingAction,
    ScriptingEffect,
    AdventureLayer,
    ItemMenuLayer,
    GeneralWindowLayer,
    DungeonSetup,    // a dungeon directory's "Setup.lua": answers questions only
    FloorScript,     // the floor's script, run by the floor set-up job
    LoadingScreen,   // the dungeon's loading screen
    DungeonHUD,      // the dungeon's heads-up display
    EventScript,     // a floor event's script
    EquipmentAttach, // the player's equipment dressed again when a floor is set up
    ShopCreation,    // shop and monster-house creation
    CellObjectAnimation,
    ItemAttach,      // an item's attach script
    ItemSetup,       // an item's "setup.lua"
    SignSetup,       // a sign's "setup.lua"
    FactorySetup,    // the item and sign factories' set-up scripts
    LollopTransform, // the Lollop condition's transformation script
};
inline constexpr ScriptContext kLastScriptContext = ScriptContext::LollopTransform;

// The tables a context adds to its states, in the order it adds them. `Lua` is not listed:
// every state gets it when it is created. `Event` and `NonPlayer` appear in no context.
std::span<const ScriptTableId> getContextTables(ScriptContext context);
bool contextHasTable(ScriptContext context, ScriptTableId table);

// The global name of a table ("Actor", "PellowLib", ...), and back.
std::string_view getScriptTableName(ScriptTableId table);
std::optional<ScriptTableId> findScriptTable(std::string_view name);

} // namespace Fenmoor
