#pragma once

#include "game/scene/MovieScene.h"

namespace Fenmoor::Scene {

// The maker's logo movie (type 3): no key skips it; when it has ended a fade out of 0.5 s
// starts and the promotion follows. Without the movie the promotion follows at once.
class CLogo final : public CMovieScene {
public:
    static constexpr const char16_t* kMoviePath = u"Movie/CorvaneLogo.ogv";
    static constexpr float kFadeOutSeconds = 0.5f;

    CLogo();
};

} // namespace Fenmoor::Scene
