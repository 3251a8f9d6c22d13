#pragma once

#include "engine/graphics/TavrinGraphics.h"
#include "tests/support/RecordingSprite.h"

namespace Tavrin::Test {

// A real renderer (its textures, texture manager and back buffer) whose sprite batch is a
// recording sprite, so drawing code can be checked call by call while the textures it loads
// are real. Owns the renderer it wraps: release() releases both.
class RecordingRenderer final : public Graphics::ITavrinRenderer {
public:
    explicit RecordingRenderer(Graphics::ITavrinRenderer* inner) : m_inner(inner) {}

    RecordingSprite sprite;

    void release() override {
        m_inner->release();
        delete this;
    }
    void shutdown() override { m_inner->shutdown(); }
    Graphics::TvResult clear(uint32_t flags, uint32_t argb, float depth, uint32_t stencil) override {
        return m_inner->clear(flags, argb, depth, stencil);
    }
    Graphics::TvResult beginScene() override { return m_inner->beginScene(); }
    Graphics::TvResult endScene() override { return m_inner->endScene(); }
    Graphics::TvResult present() override { return m_inner->present(); }
    Graphics::TvResult reset(const Graphics::TvDeviceParameters& parameters) override {
        return m_inner->reset(parameters);
    }
    Graphics::ITavrinSprite* getSprite() override { return &sprite; }
    Graphics::ITavrinTextureManager* getTextureManager() override { return m_inner->getTextureManager(); }
    Graphics::ITavrinGraphicsDevice* getGraphicsDevice() override { return m_inner->getGraphicsDevice(); }
    void setTextureFilter(int32_t minFilter, int32_t magFilter) override {
        m_inner->setTextureFilter(minFilter, magFilter);
    }
    Graphics::TvResult setRenderTarget(Graphics::ITavrinTexture* target) override {
        return m_inner->setRenderTarget(target);
    }
    Graphics::ITavrinTexture* getRenderTarget() const override { return m_inner->getRenderTarget(); }
    uint32_t getBackBufferWidth() const override { return m_inner->getBackBufferWidth(); }
    uint32_t getBackBufferHeight() const override { return m_inner->getBackBufferHeight(); }
    bool readBackBuffer(Platform::Frame& frame) override { return m_inner->readBackBuffer(frame); }
    bool getPresentedFrame(Platform::Frame& frame) const override {
        return m_inner->getPresentedFrame(frame);
    }

private:
    ~RecordingRenderer() override = default;

    Graphics::ITavrinRenderer* m_inner;
};

} // namespace Tavrin::Test
