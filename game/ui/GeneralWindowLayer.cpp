/*
 * Runs one window as a scene layer, with an optional script beside it. `setup` must come first,
 * because `update` and `drawWindow` use the window without a null check; each frame then steps the
 * script and the window and queues the drawing for later.
 */
#include "game/ui/GeneralWindowLayer.h"

#include "engine/graphics/RenderQueue.h"
#include "engine/input/VirtualKey.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/ui/GeneralWindow.h"

namespace Fenmoor::SceneLayer {

CGeneralWindowLayer::CGeneralWindowLayer(std::u16string scriptPath) : m_scriptPath(std::move(scriptPath)) {}

CGeneralWindowLayer::~CGeneralWindowLayer() = default;

bool CGeneralWindowLayer::setup() {
    CGameManager* game = CGameManager::getInstance();
    m_pWindow = std::make_shared<CGeneralWindow>(0);
    m_pWindow->initialize(game->createFontRenderer());
    if (!m_scriptPath.empty()) {
        auto script = std::make_shared<CScriptController>();
        // The controller stays local until load, tables and chunk have all succeeded, so a failed
        // setup leaves `m_pScript` empty and does not reach `setAlive(true)`.
        if (!script->load(m_scriptPath, kChunkBufferSize) ||
            !script->addCommands(ScriptContext::GeneralWindowLayer) || !script->run()) {
            return false;
        }
        m_pScript = std::move(script);
    }
    setAlive(true);
    return true;
}

void CGeneralWindowLayer::update() {
    CGameManager* game = CGameManager::getInstance();
    const std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> keys = game->getVirtualKey();
    if (keys && keys->isPush(kCancelKey)) {
        // No return here: the script and the window still get this frame's update.
        setAlive(false);
    }
    const float dt = game->getFrameStep();
    if (m_pScript) {
        // Runs before the window's update, so a change the script makes to the window counts in
        // the same frame.
        m_pScript->callWithArgument("update", 0, CScriptValue(dt));
    }
    m_pWindow->update(dt);
}

void CGeneralWindowLayer::draw() {
    Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue();
    if (queue == nullptr) {
        return;
    }
    // The layer may leave before the queue runs; then nothing is drawn.
    queue->addRenderQueue(kDrawPriority, [layer = weak_from_this()] {
        if (const std::shared_ptr<CSceneLayer> alive = layer.lock()) {
            static_cast<CGeneralWindowLayer&>(*alive).drawWindow();
        }
    });
}

void CGeneralWindowLayer::drawWindow() {
    m_pWindow->draw();
}

} // namespace Fenmoor::SceneLayer
