/*
 * Runs a Lua script as a scene. initialize prepares the devices, the text and the script's command
 * tables; after that update and draw call the script's functions of the same names, and finalize
 * ends the script. The scene owns a fixed table of objects that the script reaches through getObj,
 * and an overlay shows the state of the first one. A ready flag keeps update and drawing away from
 * the script before setup has succeeded and after finalize.
 */
#include "game/scene/ScriptTest.h"

#include "engine/system/Format.h"
#include "engine/system/Text.h"
#include "game/core/manager/GameManager.h"
#include "game/script/GraphicsCommand.h"
#include "game/script/InputSystemCommand.h"
#include "game/script/PellowLibCommand.h"
#include "game/script/ScriptArgs.h"

#include <lua5.1/lua.hpp>

#include <string>

namespace Fenmoor::Scene {

namespace {

// getObj(i): the scene is the function's upvalue. An index outside the table gives nil.
int getObj(lua_State* L) {
    auto* scene = static_cast<CScriptTest*>(lua_touserdata(L, lua_upvalueindex(1)));
    // The range is tested on the double, before any conversion to an integer, so NaN, negative and
    // huge values all give nil. An argument that is not a number becomes -1 and fails the same
    // test.
    const double index = lua_isnumber(L, 1) ? lua_tonumber(L, 1) : -1.0;
    Tavrin::PellowLib::TvZimObject* object =
        scene != nullptr && index >= 0.0 && index < CScriptTest::kObjectCount
            ? scene->getObject(ScriptArgs::integer(L, 1))
            : nullptr;
    if (object == nullptr) {
        lua_pushnil(L);
    } else {
        // The handle refers to the object inside the scene, not to a copy, so what the script
        // changes through it shows in the overlay.
        ScriptArgs::pushHandle(L, object);
    }
    return 1;
}

} // namespace

CScriptTest::CScriptTest(std::shared_ptr<IDeveloperInput> input) : m_input(std::move(input)) {}

Tavrin::PellowLib::TvZimObject* CScriptTest::getObject(int64_t index) {
    return index >= 0 && index < static_cast<int64_t>(kObjectCount) ? &m_objects[static_cast<size_t>(index)]
                                                                    : nullptr;
}

bool CScriptTest::initialize() {
    // The order matters: the input is tested before it is dereferenced, and a failure in any of
    // the three returns before the script is loaded.
    if (!m_input || !m_devices.create(*m_input, kVirtualKeyCount) || !m_text.create(kFontHeight)) {
        return false;
    }
    Tavrin::Graphics::ITavrinRenderer* renderer = CGameManager::getInstance()->getRenderer();
    m_script.load(kScriptPath, kChunkCapacity);
    // The scene's own key takes the place of the game's in InputSystem.
    for (const ScriptTableId table : getContextTables(ScriptContext::ScriptTestScene)) {
        std::shared_ptr<IScriptCommand> command;
        switch (table) {
        case ScriptTableId::PellowLib:
            command = std::make_shared<ScriptCommand::CPellowLibCommand>(renderer);
            break;
        case ScriptTableId::Graphics:
            command = std::make_shared<ScriptCommand::CGraphicsCommand>(renderer);
            break;
        case ScriptTableId::InputSystem:
            command = std::make_shared<ScriptCommand::CInputSystemCommand>(&m_devices.getVirtualKey());
            break;
        default:
            break;
        }
        if (!m_script.addCommand(std::move(command))) {
            // One refused table ends the whole script. The ready flag is still false, so update
            // and drawScene then do nothing.
            m_script.terminate();
            return false;
        }
    }
    lua_State* L = m_script.getLuaState();
    // Lua keeps this as a bare pointer, so the scene must stay at its address for as long as the
    // script can call getObj. The closure takes the pointer off the stack and lua_setglobal takes
    // the closure, which leaves the stack as it was.
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &getObj, 1);
    lua_setglobal(L, "getObj");
    // The script runs last, so that its top-level code can already use the command tables and
    // getObj.
    m_script.run();
    m_ready = true;
    return true;
}

bool CScriptTest::update() {
    if (!m_ready) {
        return true;
    }
    // The key is updated before the script is called, so InputSystem reports this frame's state.
    m_devices.getVirtualKey().update();
    if (const auto api = m_script.getLuaApi()) {
        // The frame step goes to the script as text with six decimals: 1/60 s becomes "0.016667".
        // The named string keeps the characters alive during the call.
        const std::string seconds = Tavrin::Utility::narrow(
            Tavrin::Utility::format(u"%f", CGameManager::getInstance()->getFrameStep()));
        api->callFunction("update", {seconds.c_str()});
    }
    return true;
}

bool CScriptTest::draw() {
    if (Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue()) {
        // Nothing is drawn here; the queue runs the function later, so the scene must still exist
        // by then.
        queue->addRenderQueue(kDrawPriority, [this] { drawScene(); });
    }
    return true;
}

void CScriptTest::drawScene() {
    if (!m_ready) {
        return;
    }
    if (const auto api = m_script.getLuaApi()) {
        api->callFunction("draw", {});
    }
    // The text is drawn after the script's own drawing.
    m_text.drawLines(getTextLines());
}

std::vector<CDebugTextLine> CScriptTest::getTextLines() const {
    using Tavrin::Utility::format;
    const Tavrin::PellowLib::TvZimObject& first = m_objects[0];
    return {
        {10, 400, format(u"FPS: %.02f", first.getFPS())},
        {10, 420, format(u"Time: %.02f", first.getCurrentTime())},
        {10, 440, format(u"Index: %d", first.getCurrentIndex())},
    };
}

bool CScriptTest::finalize() {
    // The flag is cleared before the script ends, so a drawScene still waiting in the queue
    // returns at once.
    m_ready = false;
    m_script.terminate();
    return true;
}

} // namespace Fenmoor::Scene
