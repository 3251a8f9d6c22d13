#pragma once

#include <cstdint>

namespace Tavrin::Graphics {
class ITavrinRenderer;
}
namespace Tavrin::InputSystem {
class TvVirtualKey;
}

namespace Fenmoor {

// A developer's recorded or played-back run as the frame loop serves it: the application
// implements it for its replay options and installs it before the game thread starts. While
// such a run is deterministic, every update pass advances exactly one frame's time, no frame
// counts as late, and the loader threads are idle before each update pass and before each
// frame is drawn, so load times, the order of random draws across threads and the pictures
// drawn cannot differ between two runs.
class IReplayRun {
public:
    virtual ~IReplayRun() = default;
    // While a replay is recorded or played back.
    virtual bool isDeterministic() const = 0;
    // False: the frame timer does not wait between passes.
    virtual bool isPaced() const = 0;
    // Game thread, before each update pass and before each frame is drawn, outside the
    // per-frame lock: returns once the loaders are idle (at once while the run is not
    // deterministic, or when the game thread is being stopped).
    virtual void waitForLoaders() = 0;
    // Game thread, after the replay took the game keys of an update pass.
    virtual void onReplayKeys(Tavrin::InputSystem::TvVirtualKey& gameKeys) = 0;
    // Game thread, outside the per-frame lock, after each update pass that the loop goes on
    // from (before the wait for the loaders that comes ahead of the drawing).
    virtual void onUpdated() = 0;
    // Game thread, under the per-frame lock: a scene was entered, before its first update.
    virtual void onSceneEntered(int32_t sceneID) = 0;
    // Whether this pass's frame must be drawn although the frame skip would leave it out.
    virtual bool isFrameWanted() const = 0;
    // Game thread, under the per-frame lock, after the pass's frame was presented.
    virtual void onFrameDrawn(Tavrin::Graphics::ITavrinRenderer& renderer) = 0;
};

} // namespace Fenmoor
