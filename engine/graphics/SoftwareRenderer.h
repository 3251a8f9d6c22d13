#pragma once

#include "engine/graphics/RendererCore.h"
#include "engine/graphics/SoftwareSprite.h"
#include "engine/graphics/SoftwareTextureManager.h"
#include "engine/graphics/TavrinGraphics.h"

#include <memory>
#include <vector>

namespace Tavrin::Graphics {

// The renderer of the graphics library: a back buffer on the software canvas, the sprite
// batch, the texture manager and the device state. Every operation takes the core's lock.
class TvSoftwareRenderer final : public ITavrinRenderer, public ITavrinGraphicsDevice {
public:
    // Null when the canvas or the back buffer cannot be made.
    static TvSoftwareRenderer* create(const TvDeviceParameters& parameters);

    // ITavrinRenderer
    void release() override;
    void shutdown() override;
    TvResult clear(uint32_t flags, uint32_t argb, float depth, uint32_t stencil) override;
    TvResult beginScene() override;
    TvResult endScene() override;
    TvResult present() override;
    TvResult reset(const TvDeviceParameters& parameters) override;
    ITavrinSprite* getSprite() override { return &m_sprite; }
    ITavrinTextureManager* getTextureManager() override { return &m_textures; }
    ITavrinGraphicsDevice* getGraphicsDevice() override { return this; }
    void setTextureFilter(int32_t minFilter, int32_t magFilter) override;
    TvResult setRenderTarget(ITavrinTexture* target) override;
    ITavrinTexture* getRenderTarget() const override;
    uint32_t getBackBufferWidth() const override;
    uint32_t getBackBufferHeight() const override;
    bool readBackBuffer(Platform::Frame& frame) override;
    bool getPresentedFrame(Platform::Frame& frame) const override;

    // ITavrinGraphicsDevice
    TvResult testCooperativeLevel() override;
    TvDeviceState getDeviceState() const override;
    void setDeviceState(TvDeviceState state) override;
    TvResult getViewport(TvViewport& viewport) override;
    ITavrinRenderer* getRenderer() override { return this; }

    // How many presents have found a frame unlike the one before (or could not tell): while
    // it stays the same, the presented frame is the same picture.
    uint64_t getNewFrameCount() const;
    // The canvas's check of frames drawn in part against full redraws (tests, developers).
    void setRedrawCheck(bool on);
    Platform::RedrawCheck getRedrawCheck() const;

private:
    explicit TvSoftwareRenderer(std::shared_ptr<TvRendererCore> core);
    ~TvSoftwareRenderer() override;
    bool makeBackBufferLocked(uint32_t width, uint32_t height);
    Platform::CanvasTexture* currentTargetLocked() const;
    void checkResetSignalLocked();
    // Brings the spare up to the back buffer's frame; false when it cannot be read.
    bool fillSpareLocked(bool changesKnown);

    std::shared_ptr<TvRendererCore> m_core;
    TvSoftwareSprite m_sprite;
    TvSoftwareTextureManager m_textures;
    Platform::CanvasTexture* m_backBuffer = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    // Holds one reference while set.
    TvSoftwareTexture* m_target = nullptr;
    bool m_inScene = false;
    bool m_lostBySignal = false;
    uint64_t m_seenResets = 0;
    // Finished frames, double-buffered: the last presented one (shared with the frame
    // mailbox) and the one the next present fills, which nobody else holds.
    std::shared_ptr<Platform::Frame> m_presented;
    std::shared_ptr<Platform::Frame> m_spare;
    // The parts outside which the spare holds the marked picture (the back buffer's when last
    // marked), while m_spareKnown; and the parts changed since the mark, of the frame presented now.
    std::vector<Platform::PixelRect> m_spareStale;
    bool m_spareKnown = false;
    std::vector<Platform::PixelRect> m_changed;
    // Set by a reset: the window may have lost what it showed, so the next frame goes out
    // even when it is the same picture.
    bool m_mustPost = true;
    // The last present left its frame in the back buffer, unread (nothing showed frames):
    // m_presented is older than it.
    bool m_unread = false;
    uint64_t m_newFrames = 0;
};

} // namespace Tavrin::Graphics
