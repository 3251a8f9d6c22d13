#pragma once

#include <cstdint>

namespace Tavrin::InputSystem {
class TvVirtualKey;
}

namespace Fenmoor {

// The replay as the frame loop drives it: the replay controller implements it and the
// application installs it in the game manager.
class IReplayControl {
public:
    virtual ~IReplayControl() = default;
    // Update passes per frame: 1 normally, more while a replay plays fast, 0 while one is
    // paused.
    virtual uint32_t getSpeed() const = 0;
    // Once per update pass, right after the game keys were sampled from the devices: a
    // recording keeps their twelve states; a playback puts the states of its current frame in
    // their place, so everything that reads the game keys sees the recorded input.
    virtual void updateReplay(Tavrin::InputSystem::TvVirtualKey& gameKeys) = 0;
};

} // namespace Fenmoor
