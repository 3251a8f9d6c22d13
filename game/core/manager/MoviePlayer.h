#pragma once

#include "engine/io/StreamIO.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Fenmoor {

// A movie player as the scenes use it: it decodes on threads of its own and draws its newest
// picture into the rectangle given to `open`. The game manager makes them
// (`CGameManager::createMoviePlayer`); tests give scripted ones in their place.
class IMoviePlayer {
public:
    // Stops the movie and waits for the player's threads.
    virtual ~IMoviePlayer() = default;

    // Opens the movie through the reader into the rectangle (a width or height of 0 takes the
    // picture's own) and starts it at once with `startNow`. False when the movie cannot be
    // opened or played here (a movie with sound needs a sound device).
    virtual bool open(const std::u16string& path,
                      std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> reader, uint16_t x,
                      uint16_t y, uint16_t width, uint16_t height, bool startNow) = 0;
    virtual void setLoop(bool loop) = 0;
    virtual bool play() = 0;
    virtual void stop() = 0;
    // True while the movie runs: from a started `open` or `play` until a movie that does not
    // loop has ended, or `stop`. Safe from any thread.
    virtual bool isPlaying() const = 0;
    // Draws the newest picture into the open sprite batch.
    virtual void draw() = 0;
    // Around a graphics-device reset.
    virtual void releaseDeviceObjects() = 0;
    virtual bool recreateDeviceObjects() = 0;
};

} // namespace Fenmoor
