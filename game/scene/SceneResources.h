#pragma once

namespace Fenmoor::Scene {

// What a script scene leaves behind when it goes: the textures and the sound-bank entries that
// nothing holds any more are let go.
void releaseUnusedResources();

} // namespace Fenmoor::Scene
