#pragma once

#include "engine/graphics/PictureDecodeQueue.h"
#include "engine/graphics/RendererCore.h"
#include "engine/graphics/TavrinGraphics.h"

#include <atomic>
#include <memory>
#include <string>

namespace Tavrin::Graphics {

// A texture of the software renderer: one canvas texture plus its reference count.
class TvSoftwareTexture final : public ITavrinTexture {
public:
    enum class Kind { File, Dynamic, Target };

    // Null when the canvas cannot make the texture (or the renderer is shut down). The new
    // texture holds one reference for the caller.
    static TvSoftwareTexture* create(const std::shared_ptr<TvRendererCore>& core, Kind kind, uint32_t width,
                                     uint32_t height, std::u16string name);
    // A File texture holding a decoded picture: the canvas keeps the memory it was decoded
    // into, or converts it once into its own (the image is spent either way). The caller holds
    // the core's lock.
    static TvSoftwareTexture* createFromImageLocked(const std::shared_ptr<TvRendererCore>& core,
                                                    Platform::DecodedImage& image, std::u16string name);

    // A File texture of the picture's declared size whose pixels are still being decoded; the
    // first use waits for them (see handle). The caller holds the core's lock.
    static TvSoftwareTexture* createPendingLocked(const std::shared_ptr<TvRendererCore>& core, uint32_t width,
                                                  uint32_t height, std::u16string name,
                                                  std::shared_ptr<TvPendingPicture> picture);

    uint32_t addRef() override;
    uint32_t release() override;
    uint32_t getWidth() const override { return m_width; }
    uint32_t getHeight() const override { return m_height; }
    std::u16string getName() const override { return m_name; }
    bool isRenderTarget() const override { return m_kind == Kind::Target; }
    bool isDynamic() const override { return m_kind == Kind::Dynamic; }
    TvResult update(const void* pixels, int32_t pitch, int32_t format) override;
    TvResult readPixels(std::vector<uint32_t>& argb) const override;

    // Loads decoded pixels (any kind); the caller holds the core's lock.
    bool uploadLocked(const void* pixels, int32_t pitch, bool opaque);
    uint32_t referenceCount() const { return m_references.load(); }
    bool belongsTo(const TvRendererCore* core) const { return m_core.get() == core; }
    // The canvas texture; use under the core's lock. Null once detached, or when its picture
    // could not be decoded. A texture whose picture is still being decoded waits for it here,
    // on its first use; the decoding takes no lock that the core's holder could hold.
    Platform::CanvasTexture* handle() const {
        if (m_pending) {
            resolvePendingLocked();
        }
        return m_handle;
    }
    // Whether the picture still waits for its first use (under the core's lock).
    bool isPendingLocked() const { return m_pending != nullptr; }
    // Frees the canvas texture (renderer shutdown); the object stays valid and draws nothing.
    void detachLocked();

private:
    // Lists a new texture in the core, giving the canvas's texture back if that fails.
    static TvSoftwareTexture* adoptLocked(const std::shared_ptr<TvRendererCore>& core, Kind kind,
                                          uint32_t width, uint32_t height, std::u16string name,
                                          Platform::CanvasTexture* handle);
    void resolvePendingLocked() const;

    TvSoftwareTexture(std::shared_ptr<TvRendererCore> core, Kind kind, uint32_t width, uint32_t height,
                      std::u16string name, Platform::CanvasTexture* handle);
    ~TvSoftwareTexture() override;

    std::shared_ptr<TvRendererCore> m_core;
    Kind m_kind;
    uint32_t m_width;
    uint32_t m_height;
    std::u16string m_name;
    // Both change on the first use of a texture made pending, under the core's lock.
    mutable Platform::CanvasTexture* m_handle;
    mutable std::shared_ptr<TvPendingPicture> m_pending;
    std::atomic<uint32_t> m_references{1};
};

} // namespace Tavrin::Graphics
