#pragma once

#include "game/scene/MovieScene.h"

namespace Fenmoor::Scene {

// The play demo movie (type 6); key 5 or key 11 skips it, and the title follows, at once when
// the movie cannot be opened.
class CPlayDemo final : public CMovieScene {
public:
    static constexpr const char16_t* kMoviePath = u"Movie/PlayDemo.ogv";

    CPlayDemo();
};

} // namespace Fenmoor::Scene
