/*
 * Turns a table id into a new binding object and hooks that step into the script core. Installing
 * registers small factories that hold no more than an id; the binding object itself is made when
 * one of them runs and calls createScriptCommand. Uninstalling takes both kinds of registration
 * back.
 */
#include "game/script/ScriptTableFactory.h"

#include "game/core/script/ScriptCommandRegistry.h"
#include "game/core/script/ScriptController.h"
#include "game/script/ActorCommand.h"
#include "game/script/AudioCommand.h"
#include "game/script/DamageCalculateCommand.h"
#include "game/script/DungeonCommand.h"
#include "game/script/GameCommand.h"
#include "game/script/GeneralWindowCommand.h"
#include "game/script/GraphicsCommand.h"
#include "game/script/InputSystemCommand.h"
#include "game/script/ItemCommand.h"
#include "game/script/LandformCommand.h"
#include "game/script/LuaCommand.h"
#include "game/script/MapCommand.h"
#include "game/script/PellowLibCommand.h"
#include "game/script/SceneLayerCommand.h"
#include "game/script/ScriptHost.h"
#include "game/script/SignCommand.h"

namespace Fenmoor {

std::shared_ptr<IScriptCommand> createScriptCommand(ScriptTableId table) {
    using namespace ScriptCommand;
    switch (table) {
    case ScriptTableId::Lua:
        return std::make_shared<CLuaCommand>();
    case ScriptTableId::Graphics:
        // The renderer is fetched from the script host when the object is made, not when the
        // factories are registered, so the host has to be in place by the first request for this
        // table.
        return std::make_shared<CGraphicsCommand>(getScriptHost()->getRenderer());
    case ScriptTableId::PellowLib:
        return std::make_shared<CPellowLibCommand>(getScriptHost()->getRenderer());
    case ScriptTableId::Game:
        return std::make_shared<CGameCommand>();
    case ScriptTableId::Audio:
        return std::make_shared<CAudioCommand>();
    case ScriptTableId::InputSystem:
        return std::make_shared<CInputSystemCommand>();
    case ScriptTableId::Actor:
        return std::make_shared<CActorCommand>();
    case ScriptTableId::Dungeon:
        return std::make_shared<CDungeonCommand>();
    case ScriptTableId::Landform:
        return std::make_shared<CLandformCommand>();
    case ScriptTableId::Map:
        return std::make_shared<CMapCommand>();
    case ScriptTableId::Item:
        return std::make_shared<CItemCommand>();
    case ScriptTableId::Sign:
        return std::make_shared<CSignCommand>();
    case ScriptTableId::DamageCalculate:
        return std::make_shared<CDamageCalculateCommand>();
    case ScriptTableId::GeneralWindow:
        return std::make_shared<CGeneralWindowCommand>();
    case ScriptTableId::SceneLayer:
        return std::make_shared<CSceneLayerCommand>();
    default:
        return nullptr;
    }
}

void installScriptBindings() {
    // Lua has its own hook because a new state starts with it, while the tables below are looked
    // up by name.
    CScriptController::setFirstCommandFactory([] { return createScriptCommand(ScriptTableId::Lua); });
    // Every table by its name; one not built yet makes nothing here and so gets the
    // registry's empty placeholder table.
    for (uint8_t id = 0; !getScriptTableName(static_cast<ScriptTableId>(id)).empty(); ++id) {
        // The walk stops at the first id with an empty name, so the named ids must follow each
        // other from 0: with a gap at 5, id 6 and those after it would not be registered.
        const auto table = static_cast<ScriptTableId>(id);
        if (table != ScriptTableId::Lua) {
            // The lambda holds `table` by value, since it runs long after this loop variable is
            // gone.
            registerScriptCommandFactory(getScriptTableName(table),
                                         [table] { return createScriptCommand(table); });
        }
    }
}

// Both settings are made without naming a controller, so this acts on the whole program and not on
// one script state.
void uninstallScriptBindings() {
    clearScriptCommandFactories();
    CScriptController::setFirstCommandFactory(nullptr);
}

} // namespace Fenmoor
