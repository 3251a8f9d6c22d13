#pragma once

#include "game/scene/MovieScene.h"

namespace Fenmoor::Scene {

// The promotion movie (type 13), faded in over 0.5 s; key 11 or key 5 skips it, and the title
// follows. A promotion that cannot be opened waits for one of those keys.
class CPromotion final : public CMovieScene {
public:
    static constexpr const char16_t* kMoviePath = u"Movie/Promotion.ogv";
    static constexpr float kFadeInSeconds = 0.5f;

    CPromotion();
};

} // namespace Fenmoor::Scene
