#pragma once

#include "engine/graphics/SoftwareTexture.h"
#include "engine/graphics/TavrinGraphics.h"

#include <functional>
#include <memory>
#include <vector>

namespace Tavrin::Graphics {

// Texture creation and the cache of textures made from files. The cache holds one reference
// to each of its textures; cleaning drops the textures only the cache still holds.
class TvSoftwareTextureManager final : public ITavrinTextureManager {
public:
    // `currentTarget` gives the canvas texture drawing goes to (the screen copy reads it);
    // it is called under the core's lock.
    TvSoftwareTextureManager(std::shared_ptr<TvRendererCore> core,
                             std::function<Platform::CanvasTexture*()> currentTarget);
    ~TvSoftwareTextureManager() override;

    TvResult createTexture(ITavrinTexture** out, IO::StreamIO::ITavrinStreamReader* reader) override;
    TvResult createTextureFromFile(ITavrinTexture** out, IO::StreamIO::ITavrinStreamReader* reader,
                                   const std::u16string& path) override;
    TvResult createTextureFromMemory(ITavrinTexture** out, const void* data, size_t size,
                                     const std::u16string& name) override;
    TvResult createDynamicTexture(ITavrinTexture** out, uint32_t width, uint32_t height) override;
    TvResult createRenderTarget(ITavrinTexture** out, uint32_t width, uint32_t height,
                                int32_t format) override;
    TvResult copyScreenToTexture(ITavrinTexture* target) override;
    void cleanTexture() override;
    void cleanTexture(const std::u16string& name) override;
    size_t getTextureCount() const override;

    // Drops every cached reference (renderer shutdown).
    void releaseAll();

    // The largest entry decoded, so a corrupt size cannot ask for any amount of memory.
    static constexpr uint32_t kMaxEncodedSize = 256u * 1024u * 1024u;

private:
    ITavrinTexture* findCachedLocked(const std::u16string& key);

    std::shared_ptr<TvRendererCore> m_core;
    std::function<Platform::CanvasTexture*()> m_currentTarget;
    struct Cached {
        std::u16string key;
        TvSoftwareTexture* texture;
    };
    std::vector<Cached> m_cache;
};

// Cache key of an archive path: ASCII letters folded to lower case, '/' read as '\'.
std::u16string textureCacheKey(const std::u16string& name);

} // namespace Tavrin::Graphics
