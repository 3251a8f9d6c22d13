#include "game/ui/ItemMenuLayer.h"

#include "engine/graphics/RenderQueue.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/RequiredFunction.h"
#include "game/core/script/ScriptController.h"

namespace Fenmoor::SceneLayer {

CItemMenuLayer::CItemMenuLayer(std::u16string scriptPath) : m_scriptPath(std::move(scriptPath)) {}

CItemMenuLayer::CItemMenuLayer(Actor::CActor* owner, std::u16string scriptPath)
    : m_pOwner(owner), m_scriptPath(std::move(scriptPath)) {}

CItemMenuLayer::~CItemMenuLayer() {
    terminate();
}

bool CItemMenuLayer::setup() {
    auto script = std::make_shared<CScriptController>();
    if (!script->load(m_scriptPath, kChunkBufferSize) || !script->addCommands(ScriptContext::ItemMenuLayer) ||
        !script->run()) {
        return false;
    }
    // The menu is its three functions: one that is missing is a script error naming it.
    for (const char* name : {"setup", "update", "draw"}) {
        if (!hasRequiredFunction(*script, name)) {
            return false;
        }
    }
    m_pScript = std::move(script);
    // Without an owner (the items underfoot) the script gets a null handle, which is not nil:
    // scripts test it with Lua.isNull.
    m_pScript->call("setup", 0,
                    {CScriptValue(static_cast<void*>(m_pOwner)),
                     CScriptValue(reinterpret_cast<void*>(static_cast<intptr_t>(m_extra)))});
    setAlive(true);
    return true;
}

void CItemMenuLayer::terminate() {
    m_pScript.reset();
}

void CItemMenuLayer::update() {
    if (!m_pScript) {
        setAlive(false);
        return;
    }
    const CScriptResults results =
        m_pScript->callWithArgument("update", 1, CScriptValue(CGameManager::getInstance()->getFrameStep()));
    // A script that returns nothing (or nil) closes the menu.
    bool stays = false;
    if (!results.empty()) {
        const CScriptValue& first = results.front();
        stays = first.getType() == ScriptValueType::Boolean ? first.getBoolean() : !first.isNil();
    }
    setAlive(stays);
}

void CItemMenuLayer::draw() {
    Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue();
    if (queue == nullptr || !m_pScript) {
        return;
    }
    // The script is held by the entry: the layer may leave before the queue runs.
    queue->addRenderQueue(kDrawPriority, [script = m_pScript] { script->callWithoutArguments("draw", 0); });
}

} // namespace Fenmoor::SceneLayer
