/*
 * Keeps the layers in a vector whose last element is the top. Pushes and deaths go into two queues
 * that the next update() applies before it walks the stack, so drawing between updates sees a
 * steady list.
 */
#include "game/ui/SceneLayerManager.h"

#include "game/core/manager/GameManager.h"

#include <algorithm>
#include <cassert>

namespace Fenmoor::SceneLayer {

void CSceneLayerManager::checkThread() const {
    [[maybe_unused]] CGameManager* game = m_game != nullptr ? m_game : CGameManager::getInstance();
    assert(game->getCallingLoader() == nullptr &&
           "the scene layers are used on the game thread only; a loader hands its pushes over");
}

bool CSceneLayerManager::pushLayer(std::shared_ptr<CSceneLayer> layer) {
    checkThread();
    if (!layer || !layer->setup()) {
        return false;
    }
    m_addQueue.push_back(std::move(layer));
    return true;
}

void CSceneLayerManager::update() {
    checkThread();
    for (const auto& dead : m_removeQueue) {
        // The search may find nothing: if clear() ran inside a layer's update, that layer could
        // still be queued for removal afterwards.
        const auto found = std::find(m_stack.begin(), m_stack.end(), dead);
        if (found != m_stack.end()) {
            m_stack.erase(found);
        }
    }
    m_removeQueue.clear();
    for (auto& added : m_addQueue) {
        m_stack.push_back(std::move(added));
    }
    m_addQueue.clear();

    // Layers only queue pushes and removals, so the stack keeps its size during the walk; the
    // index is checked all the same, and the layer is held while it runs.
    for (size_t index = m_stack.size(); index-- > 0;) {
        if (index >= m_stack.size()) {
            continue;
        }
        const std::shared_ptr<CSceneLayer> layer = m_stack[index];
        // With three layers the index runs 2, 1, 0, and only 2 passes the focus test.
        layer->setFocused(m_bEnableFocus && index + 1 == m_stack.size());
        layer->update();
        // Tested after the update, so a layer that joins without being alive still gets one update
        // and leaves at the start of the next.
        if (!layer->isAlive()) {
            m_removeQueue.push_back(layer);
        }
    }
}

void CSceneLayerManager::draw() {
    checkThread();
    for (size_t index = 0; index < m_stack.size(); ++index) {
        const std::shared_ptr<CSceneLayer> layer = m_stack[index];
        layer->draw();
    }
}

void CSceneLayerManager::clear() {
    checkThread();
    m_stack.clear();
    m_removeQueue.clear();
    m_addQueue.clear();
    m_bEnableFocus = true;
}

} // namespace Fenmoor::SceneLayer
