#include "game/script/EventCommand.h"

#include "engine/system/LiveObjects.h"
#include "game/core/manager/EventLinks.h"
#include "game/core/manager/SceneSide.h"
#include "game/core/script/ScriptController.h"
#include "game/dungeon/Dungeon.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"
#include "game/script/ScriptTable.h"

#include <string>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;
using Tavrin::System::TvLiveObjects;

// The current dungeon's event layer while it lives; null without one.
Event::IEventLayerLink* eventLayer() {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = getScriptHost()->getDungeon();
    ISceneLayer* layer = dungeon != nullptr ? dungeon->getEventLayer() : nullptr;
    // The layer stack owns the layer; the dungeon's pointer may outlive it.
    if (!TvLiveObjects<ISceneLayer>::isLive(layer)) {
        return nullptr;
    }
    return dynamic_cast<Event::IEventLayerLink*>(layer);
}

template <typename T> T* liveArgument(lua_State* L, int index) {
    void* handle = Args::handle(L, index);
    return TvLiveObjects<T>::isLive(handle) ? static_cast<T*>(handle) : nullptr;
}

// A new event with one page on the floor's event layer; nil without a layer.
int createEvent(lua_State* L) {
    Event::IEventLayerLink* layer = eventLayer();
    if (layer == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, layer->createEvent());
    return 1;
}

int getPageCount(lua_State* L) {
    const Event::IEventLink* event = liveArgument<Event::IEventLink>(L, 1);
    if (event == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, event->getPageCount());
    return 1;
}

// The page at the 0-based index; nil outside the list.
int getPage(lua_State* L) {
    Event::IEventLink* event = liveArgument<Event::IEventLink>(L, 1);
    Event::IEventPageLink* page = event != nullptr ? event->getPageLink(Args::integer(L, 2)) : nullptr;
    if (page == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, page);
    return 1;
}

// Copies the entries of the table at `index` whose key is a text and whose value is a flag, a
// handle, a number (as a float) or a text (as a wide text); other entries are skipped.
void readParameters(lua_State* L, int index, Event::CommandParameters& parameters) {
    if (!lua_istable(L, index)) {
        return;
    }
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        std::u16string key;
        // Only a text key is read as text: converting a number key in place would break the walk.
        if (lua_type(L, -2) == LUA_TSTRING && Args::text(L, -2, key)) {
            switch (lua_type(L, -1)) {
            case LUA_TBOOLEAN:
                parameters[key] = Args::flag(L, -1);
                break;
            case LUA_TLIGHTUSERDATA:
                parameters[key] = Args::handle(L, -1);
                break;
            case LUA_TNUMBER:
                parameters[key] = Args::single(L, -1);
                break;
            case LUA_TSTRING: {
                std::u16string value;
                if (Args::text(L, -1, value)) {
                    parameters[key] = std::move(value);
                }
                break;
            }
            default:
                break;
            }
        }
        lua_pop(L, 1);
    }
}

// command:call(label, parameters): hands the label and the parameters to the table's command.
int callCommand(lua_State* L) {
    if (!lua_istable(L, 1)) {
        return 0;
    }
    lua_pushstring(L, "_command");
    lua_rawget(L, 1);
    Event::IEventCommandLink* command = liveArgument<Event::IEventCommandLink>(L, -1);
    lua_pop(L, 1);
    if (command == nullptr) {
        return 0;
    }
    std::u16string label;
    Args::text(L, 2, label);
    Event::CommandParameters parameters;
    readParameters(L, 3, parameters);
    command->invoke(label, parameters);
    return 0;
}

// Appends the command of the category and name to the page and returns a table with the
// command (`_command`) and its `call`; nil when the page is gone or the pair names no command.
int createCommand(lua_State* L) {
    Event::IEventPageLink* page = liveArgument<Event::IEventPageLink>(L, 1);
    std::u16string category;
    std::u16string name;
    Args::text(L, 2, category);
    Args::text(L, 3, name);
    Event::IEventCommandLink* command = page != nullptr ? page->addCommand(category, name) : nullptr;
    if (command == nullptr) {
        return Args::pushNils(L, 1);
    }
    lua_createtable(L, 0, 2);
    Args::pushHandle(L, command);
    lua_setfield(L, -2, "_command");
    lua_pushcfunction(L, &scriptBoundary<callCommand>);
    lua_setfield(L, -2, "call");
    return 1;
}

constexpr ScriptTableEntry kPageTable[] = {
    scriptFunction<createCommand>("createCommand"),
    scriptTableEnd(),
};

constexpr ScriptTableEntry kEventTable[] = {
    scriptFunction<createEvent>("createEvent"),
    scriptFunction<getPageCount>("getPageCount"),
    scriptFunction<getPage>("getPage"),
    scriptSubTable("Page", kPageTable),
    scriptTableEnd(),
};

} // namespace

bool CEventCommand::registerTable(CScriptController* controller) {
    return controller != nullptr && registerScriptTable(controller->getLuaState(), "Event", kEventTable);
}

} // namespace Fenmoor::ScriptCommand
