#pragma once

#include "engine/graphics/PictureDecodeQueue.h"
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
    // it is called under the core's lock. Pictures decode on `decodeWorkers` threads, or on
    // first use (none: on the asking thread).
    TvSoftwareTextureManager(std::shared_ptr<TvRendererCore> core,
                             std::function<Platform::CanvasTexture*()> currentTarget,
                             unsigned decodeWorkers = TvPictureDecodeQueue::defaultWorkers());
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
    void setPreparedPictures(std::shared_ptr<TvPreparedPictures> pictures) override;

    // Drops every cached reference (renderer shutdown).
    void releaseAll();

    // The largest entry decoded, so a corrupt size cannot ask for any amount of memory.
    static constexpr uint32_t kMaxEncodedSize = 256u * 1024u * 1024u;

private:
    ITavrinTexture* findCachedLocked(const std::u16string& key);
    // Whether the picture goes to the decode workers (decodesOnFirstUse, PreparedPicture.h);
    // any other is decoded by the caller, which can then report its failure.
    bool decodesAside(const uint8_t* data, size_t size) const;
    // The texture of a picture read ahead, as createFromBytes makes it from the same bytes.
    TvResult createFromPrepared(ITavrinTexture** out, const TvPreparedPicture& prepared,
                                const std::u16string& name);
    TvResult createFromBytes(ITavrinTexture** out, std::vector<uint8_t> bytes, const std::u16string& name);
    // `owned` holds the bytes at `data` when the manager may keep them, or is empty.
    TvResult createFromBytes(ITavrinTexture** out, const uint8_t* data, size_t size,
                             std::vector<uint8_t> owned, const std::u16string& name);
    // Caches and hands out a new texture (null: kTvFail), unless another thread cached one of
    // the same name meanwhile.
    TvResult addLocked(ITavrinTexture** out, const std::u16string& key, TvSoftwareTexture* texture);

    std::shared_ptr<TvRendererCore> m_core;
    std::function<Platform::CanvasTexture*()> m_currentTarget;
    struct Cached {
        std::u16string key;
        TvSoftwareTexture* texture;
    };
    std::vector<Cached> m_cache;
    std::shared_ptr<TvPreparedPictures> m_prepared; // guarded by m_core->mutex
    // Last: its workers end before anything they could reach. Null: every picture is decoded
    // by the thread that asks for it.
    std::unique_ptr<TvPictureDecodeQueue> m_decodeQueue;
};

// Cache key of an archive path: ASCII letters folded to lower case, '/' read as '\'.
std::u16string textureCacheKey(const std::u16string& name);

} // namespace Tavrin::Graphics
