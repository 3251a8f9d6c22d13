/*
 * Builds a menu of dungeons from a Lua setup script and starts the chosen one. During initialize
 * the script calls back into addParagraph and addDungeonInfo, which fill m_entries; the script is
 * then closed and the menu works from those entries alone. On Return, updateMenu stores the
 * entry's script path in the dungeon settings and calls the dungeon scene.
 */
#include "game/scene/DungeonDebug.h"

#include "engine/input/VirtualKey.h"
#include "engine/scene/SceneController.h"
#include "engine/system/Format.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/scene/SceneID.h"
#include "game/script/ScriptArgs.h"

#include <lua5.1/lua.hpp>

namespace Fenmoor::Scene {

namespace {

namespace Args = ScriptArgs;

// The chooser the script's first argument names: only the one being set up (the function's
// upvalue) is accepted, so a wrong or stale handle does nothing.
CDungeonDebug* chooserArgument(lua_State* L) {
    void* scene = lua_touserdata(L, lua_upvalueindex(1));
    // The null test is needed because a null upvalue would otherwise compare equal to a null
    // handle.
    return scene != nullptr && Args::handle(L, 1) == scene ? static_cast<CDungeonDebug*>(scene) : nullptr;
}

std::u16string textArgument(lua_State* L, int index) {
    std::u16string text;
    Args::text(L, index, text);
    return text;
}

int addParagraph(lua_State* L) {
    if (CDungeonDebug* chooser = chooserArgument(L)) {
        chooser->addParagraph(textArgument(L, 2));
    }
    return 0;
}

int addDungeonInfo(lua_State* L) {
    if (CDungeonDebug* chooser = chooserArgument(L)) {
        chooser->addDungeonInfo(textArgument(L, 2), textArgument(L, 3));
    }
    return 0;
}

void registerWithScene(lua_State* L, const char* name, lua_CFunction function, CDungeonDebug* scene) {
    lua_pushlightuserdata(L, scene);
    // The scene pointer becomes upvalue 1 of the closure, which is where chooserArgument looks for
    // it.
    lua_pushcclosure(L, function, 1);
    lua_setglobal(L, name);
}

bool gameKeyRepeats(uint32_t key) {
    const auto keys = CGameManager::getInstance()->getVirtualKey();
    return keys && keys->isRepeat(key);
}

} // namespace

bool CDungeonDebug::initialize() {
    CDebugMenuScene::initialize();
    CScriptController script;
    if (!script.load(kSetupScript, kChunkCapacity)) {
        return false;
    }
    lua_State* L = script.getLuaState();
    // The functions become globals before the main chunk runs. They carry the same pointer that
    // setScene receives below, and the script must pass it back as the first argument.
    registerWithScene(L, "addDungeonInfo", &Scene::addDungeonInfo, this);
    registerWithScene(L, "addParagraph", &Scene::addParagraph, this);
    if (script.run()) {
        // setScene comes before setup because entries are accepted only with this handle. When run
        // fails, both calls are skipped and the scene still starts.
        script.callWithArgument("setScene", 0, CScriptValue(static_cast<void*>(this)));
        script.callWithoutArguments("setup", 0);
    }
    script.terminate();
    return true;
}

void CDungeonDebug::addParagraph(std::u16string title) {
    auto info = std::make_shared<Info>();
    info->isParagraph = 1;
    info->name = std::move(title);
    m_entries.push_back(info);
}

void CDungeonDebug::addDungeonInfo(std::u16string name, std::u16string scriptPath) {
    auto info = std::make_shared<Info>();
    info->name = std::move(name);
    info->scriptPath = std::move(scriptPath);
    m_entries.push_back(info);
}

void CDungeonDebug::updateMenu(Tavrin::InputSystem::ITavrinKeyBase& keyboard) {
    const int32_t count = static_cast<int32_t>(m_entries.size());
    // Movement reads the game's virtual key, 0 for up and 2 for down, while Return is read from
    // the scene's own keyboard. Without a virtual key the cursor stays put.
    if (gameKeyRepeats(0)) {
        moveCursor(-1, count);
    } else if (gameKeyRepeats(2)) {
        moveCursor(1, count);
    } else if (keyboard.isRelease(KeyboardKeys::Return)) {
        const int32_t cursor = getCursor();
        if (cursor < 0 || cursor >= count) {
            return;
        }
        const Info& entry = *m_entries[static_cast<size_t>(cursor)];
        // The cursor can rest on a heading, but Return does nothing there.
        if (entry.isParagraph != 0) {
            return;
        }
        // The path has to be stored before the scene is called. If the settings are of another
        // kind, it is left unchanged and the dungeon scene is called all the same.
        if (auto* settings =
                dynamic_cast<CSettingDataManager*>(CGameManager::getInstance()->getSettingData())) {
            settings->getDungeonSetting().dungeonScriptPath.assign(entry.scriptPath);
        }
        getSceneController()->callAndReleaseScene(SceneTypes::Dungeon);
    }
}

std::vector<CDebugMenuScene::Row> CDungeonDebug::getRows() const {
    std::vector<Row> rows;
    int32_t number = 1;
    for (const auto& entry : m_entries) {
        if (entry->isParagraph != 0) {
            rows.push_back({Tavrin::Utility::format(u"[ %s ]", entry->name), CDebugText::kGreen});
            // Numbering restarts below each heading: A, x, y, B, z with headings A and B shows as
            // "[ A ]", "1. x", "2. y", "[ B ]", "1. z".
            number = 1;
        } else {
            rows.push_back({Tavrin::Utility::format(u"%d. %s", number++, entry->name)});
        }
    }
    return rows;
}

} // namespace Fenmoor::Scene
