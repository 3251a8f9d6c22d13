#pragma once

#include "game/core/manager/HandOverClearing.h"
#include "game/scene/SceneID.h"

namespace Fenmoor::Scene {

// What entering a scene clears of the scene hand-over blocks, for the setting-data manager:
// a movie or the result screen keeps every block, the adventure keeps the result block, every
// other scene clears them all.
inline CHandOverClearing makeSceneHandOverClearing() {
    return CHandOverClearing({{Movie, CHandOverClearing::Blocks::None},
                              {Result, CHandOverClearing::Blocks::None},
                              {Adventure, CHandOverClearing::Blocks::AllButResult}});
}

} // namespace Fenmoor::Scene
