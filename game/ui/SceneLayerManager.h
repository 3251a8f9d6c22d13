#pragma once

#include "engine/system/SharedVectorPtr.h"
#include "game/ui/SceneLayer.h"

#include <cstdint>
#include <memory>

namespace Fenmoor {
class CGameManager;
}

namespace Fenmoor::SceneLayer {

// The stack of layers above the scene. Layers join and leave only at the start of an update:
// a push during a frame is queued, and a layer that ends itself stays for that frame's draw.
//
// Game thread only (checked in debug builds): a loader thread builds its layers and hands the
// pushes to the game thread, so each reaches the stack exactly once and nothing here needs a
// lock.
class CSceneLayerManager {
public:
    // `game` is the manager whose game thread uses the stack; null: the game manager's instance.
    explicit CSceneLayerManager(CGameManager* game = nullptr) : m_game(game) {}
    CSceneLayerManager(const CSceneLayerManager&) = delete;
    CSceneLayerManager& operator=(const CSceneLayerManager&) = delete;

    // Runs the layer's set-up; on success queues it for the next update and returns true. A
    // refused (or null) layer is dropped.
    bool pushLayer(std::shared_ptr<CSceneLayer> layer);
    // Removes the layers found dead in the last update, adds the queued ones, then updates the
    // stack from the top down, focusing the topmost (while focus handling is on) and queueing
    // the layers that are no longer alive for removal.
    void update();
    // Draws the stack from the bottom up.
    void draw();
    // Drops the stack and both queues; focus handling on again.
    void clear();

    int32_t getLayerCount() const { return static_cast<int32_t>(m_stack.size()); }
    bool isRunning() const { return !m_stack.empty(); }
    void setEnableFocus(bool enable) { m_bEnableFocus = enable; }
    bool getEnableFocus() const { return m_bEnableFocus; }

private:
    // Asserts (in debug builds) that no loader thread of the game calls.
    void checkThread() const;

    CGameManager* m_game;
    Tavrin::System::shared_vector_ptr<CSceneLayer> m_stack;
    Tavrin::System::shared_vector_ptr<CSceneLayer> m_removeQueue;
    Tavrin::System::shared_vector_ptr<CSceneLayer> m_addQueue;
    bool m_bEnableFocus = true;
};

} // namespace Fenmoor::SceneLayer
