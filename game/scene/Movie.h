#pragma once

#include "game/scene/MovieScene.h"

namespace Fenmoor::Scene {

// The movie scene (type 4): plays the movie its hand-over block names over the whole window;
// keys 11 and 10 held together skip it. At the end it jumps to the block's next scene, or with
// next scene 0 returns to the scene that called it. Reached by a jump, with nothing below it
// to return to, it goes to the title instead of leaving no scene at all. Without a movie it
// waits for the skip keys.
class CMovie final : public CMovieScene {
public:
    CMovie();

    bool initialize() override;

protected:
    void readHandOver() override;
    void onOpened() override;
    void endMovie() override;
    bool drawsFrame() const override { return m_pPlayer && m_pPlayer->isPlaying(); }

private:
    // Whether a scene lies below this one (it was called, not jumped to).
    bool m_bHasCaller = false;
};

} // namespace Fenmoor::Scene
