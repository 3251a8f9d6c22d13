#pragma once

#include "engine/graphics/GraphicsTypes.h"
#include "platform/graphics/Canvas.h"

#include <memory>
#include <mutex>
#include <unordered_set>

namespace Tavrin::Graphics {

class TvSoftwareTexture;

// What a renderer shares with its textures: the canvas, the lock that serialises every use
// of it, and the set of live textures. Textures keep the core alive, so a texture released
// after its renderer is gone still finds a (canvas-less) core.
struct TvRendererCore {
    std::recursive_mutex mutex;
    // Null after shutdown.
    std::unique_ptr<Platform::Canvas> canvas;
    std::unordered_set<TvSoftwareTexture*> textures;
    TvDeviceState state = TvDeviceState::Ok;
    int32_t minFilter = TvTextureFilters::ePoint;
    int32_t magFilter = TvTextureFilters::ePoint;

    bool linearFilter() const {
        return minFilter >= TvTextureFilters::eLinear || magFilter >= TvTextureFilters::eLinear;
    }
};

} // namespace Tavrin::Graphics
