#pragma once

#include <cstdint>

namespace Tavrin::SceneController {

class TvSceneController;

// The base of every scene. Scenes never switch themselves: they post requests on their
// controller (`getSceneController`), which carries them out during its own `update`.
class TvSceneBase {
public:
    TvSceneBase() = default;
    virtual ~TvSceneBase() = default;
    TvSceneBase(const TvSceneBase&) = delete;
    TvSceneBase& operator=(const TvSceneBase&) = delete;

    // False refuses the scene: it is destroyed without `finalize`.
    virtual bool initialize() { return true; }
    // False makes the controller's `update` fail.
    virtual bool update() { return true; }
    // False ends the game loop.
    virtual bool draw() { return true; }
    // Called before the scene is left; false cancels the request that would leave it.
    virtual bool finalize() { return true; }
    // The scene is on top again after the scene `leftSceneID` above it returned.
    virtual bool onComeBack(int32_t leftSceneID) {
        (void)leftSceneID;
        return true;
    }
    // Frame a graphics-device reset: release device objects, then create them again.
    virtual void onLostDevice() {}
    virtual void onResetDevice() {}

    void setSceneController(TvSceneController* controller) { m_pSceneController = controller; }
    TvSceneController* getSceneController() const { return m_pSceneController; }

private:
    TvSceneController* m_pSceneController = nullptr;
};

} // namespace Tavrin::SceneController
