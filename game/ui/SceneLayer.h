#pragma once

#include "game/core/manager/SceneSide.h"

#include <memory>

namespace Fenmoor::SceneLayer {

// An overlay above the current scene with its own update and draw every frame (the player
// layer, the floor's event layer, item menus, script windows, story text). The layer manager
// holds it; it stays on the stack while it is alive, and only the topmost layer is focused.
class CSceneLayer : public ISceneLayer, public std::enable_shared_from_this<CSceneLayer> {
public:
    CSceneLayer() = default;
    CSceneLayer(const CSceneLayer&) = delete;
    CSceneLayer& operator=(const CSceneLayer&) = delete;
    ~CSceneLayer() override = default;

    // Prepares the layer before it joins the stack; false keeps it off. A concrete layer sets
    // itself alive here.
    virtual bool setup() { return true; }
    // Layers that own scripts release them here (from their destructors: the manager never
    // calls it).
    virtual void terminate() {}
    virtual void update() = 0;
    // Queues the layer's drawing into the frame's render queue.
    virtual void draw() {}

    bool isAlive() const { return m_bAlive; }
    void setAlive(bool alive) { m_bAlive = alive; }
    // Set by the manager before every update.
    bool isFocused() const { return m_bFocused; }
    void setFocused(bool focused) { m_bFocused = focused; }

private:
    bool m_bAlive = false;
    bool m_bFocused = false;
};

} // namespace Fenmoor::SceneLayer
