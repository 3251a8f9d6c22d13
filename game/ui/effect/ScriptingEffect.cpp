#include "game/ui/effect/ScriptingEffect.h"

#include "game/core/script/ScriptController.h"

#include <lua5.1/lua.hpp>

namespace Fenmoor {

namespace {

// Lua's truth: only nil and false are false; no result at all ends the run too.
bool truthy(const CScriptResults& results) {
    if (results.empty() || results.front().isNil()) {
        return false;
    }
    return results.front().getType() != ScriptValueType::Boolean || results.front().getBoolean();
}

} // namespace

CScriptingEffect::CScriptingEffect(const std::u16string& scriptPath,
                                   const std::vector<CScriptValue>& arguments) {
    setActive(false);
    if (!setupScript(scriptPath)) {
        m_script.reset();
        m_finished = true;
        return;
    }
    m_script->callByPath({"Game", "Effect", "initialize"}, 0, arguments);
}

CScriptingEffect::~CScriptingEffect() = default;

bool CScriptingEffect::setupScript(const std::u16string& scriptPath) {
    m_script = std::make_shared<CScriptController>();
    if (!m_script->load(scriptPath, kChunkCapacity)) {
        return false;
    }
    // The collector stays stopped, as for every scripted object whose state is freed whole;
    // each update ends with one collection step instead, so a floor-long effect does not grow
    // without bound.
    lua_gc(m_script->getLuaState(), LUA_GCSTOP, 0);
    if (!m_script->addCommands(ScriptContext::ScriptingEffect)) {
        m_script->terminate();
        return false;
    }
    return m_script->run();
}

void CScriptingEffect::update(float dt) {
    if (m_finished) {
        return;
    }
    if (m_running) {
        m_running = truthy(m_script->callByPath({"Game", "Effect", "update"}, 1, {dt}));
        lua_State* L = m_script->getLuaState();
        // A step restarts Lua's automatic collection; stop it again.
        lua_gc(L, LUA_GCSTEP, 0);
        lua_gc(L, LUA_GCSTOP, 0);
        return;
    }
    m_finished = true;
    m_script->callByPath({"Game", "Effect", "terminate"}, 0, {});
}

void CScriptingEffect::draw() {
    if (!m_finished) {
        m_script->callByPath({"Game", "Effect", "draw"}, 0, {});
    }
}

} // namespace Fenmoor
