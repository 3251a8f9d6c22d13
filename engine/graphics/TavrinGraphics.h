#pragma once

#include "engine/graphics/GraphicsTypes.h"
#include "engine/io/StreamIO.h"
#include "engine/system/LiveObjects.h"
#include "platform/FrameMailbox.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The graphics library: every drawing of the game goes through these interfaces. The
// implementation draws with a software renderer into an off-screen back buffer that belongs
// to no thread; `present` hands the finished frame to the window thread (and keeps it for
// reading back). Calls into one renderer are serialised by the renderer itself, so it may be
// created on one thread, drawn on another and reset on a third.
namespace Tavrin::System {
template <typename T> class TvPreparedSet;
}

namespace Tavrin::Graphics {

class ITavrinRenderer;
struct TvPreparedPicture;
// Picture files read ahead of their textures, by name (PreparedPicture.h).
using TvPreparedPictures = System::TvPreparedSet<TvPreparedPicture>;

// A reference-counted texture. A new texture comes with one reference for the caller;
// holders add a reference when they keep one and release it when they drop it. Textures are
// 32-bit 0xAARRGGBB with straight (not premultiplied) alpha.
class ITavrinTexture {
public:
    virtual uint32_t addRef() = 0;
    // Returns the references left; the texture is destroyed when none are left.
    virtual uint32_t release() = 0;
    virtual uint32_t getWidth() const = 0;
    virtual uint32_t getHeight() const = 0;
    // The archive path it was created from; empty for render targets and dynamic textures.
    virtual std::u16string getName() const = 0;
    virtual bool isRenderTarget() const = 0;
    virtual bool isDynamic() const = 0;
    // Streaming upload (dynamic textures and render targets, from any thread): replaces the
    // whole texture with width x height pixels whose rows are `pitch` bytes apart. Format
    // eA8R8G8B8 takes each 0xAARRGGBB as is; eX8R8G8B8 reads the pixels as opaque. The
    // movie player uploads each decoded frame this way and draws the texture with
    // ITavrinSprite::draw into its screen rectangle. Fails with kTvInvalidArgument for a
    // texture loaded from a file, a null pointer, a pitch below width * 4 or another format.
    virtual TvResult update(const void* pixels, int32_t pitch, int32_t format) = 0;
    // Copies the texture's current pixels out (rows top to bottom).
    virtual TvResult readPixels(std::vector<uint32_t>& argb) const = 0;

protected:
    // Every texture is listed among the live textures for its whole life (TvLiveObjects), so a
    // pointer that comes back from a script is drawn only while it is a texture.
    ITavrinTexture() { System::TvLiveObjects<ITavrinTexture>::add(this); }
    ITavrinTexture(const ITavrinTexture&) = delete;
    ITavrinTexture& operator=(const ITavrinTexture&) = delete;
    virtual ~ITavrinTexture() { System::TvLiveObjects<ITavrinTexture>::remove(this); }
};

// Creates, caches and cleans textures. Creation decodes on the calling thread (any thread);
// the texture is ready for drawing on the drawing thread when the call returns.
class ITavrinTextureManager {
public:
    // Decodes the whole entry the reader has open (PNG, TGA, BMP or DDS, told apart by the
    // bytes, not the name). A texture already made from the same name (compared without case,
    // '/' and '\' alike) is returned again with one more reference, without reading.
    // Negative on failure; *out is null then.
    virtual TvResult createTexture(ITavrinTexture** out, IO::StreamIO::ITavrinStreamReader* reader) = 0;
    // Opens `path` on the reader, creates the texture as above and closes the reader again.
    // kTvNotFound when the path cannot be opened.
    virtual TvResult createTextureFromFile(ITavrinTexture** out, IO::StreamIO::ITavrinStreamReader* reader,
                                           const std::u16string& path) = 0;
    // Decodes bytes held in memory; `name` (may be empty: no caching) works as above.
    virtual TvResult createTextureFromMemory(ITavrinTexture** out, const void* data, size_t size,
                                             const std::u16string& name) = 0;
    // An empty (transparent black) texture filled through ITavrinTexture::update.
    virtual TvResult createDynamicTexture(ITavrinTexture** out, uint32_t width, uint32_t height) = 0;
    // A texture that can be drawn into (ITavrinRenderer::setRenderTarget) and drawn from.
    // Formats of TvTextureFormats; it starts transparent black.
    virtual TvResult createRenderTarget(ITavrinTexture** out, uint32_t width, uint32_t height,
                                        int32_t format) = 0;
    // Copies the image of the renderer's current render target into `target`, scaled to
    // the target's size when the sizes differ (the game-over capture).
    virtual TvResult copyScreenToTexture(ITavrinTexture* target) = 0;
    // Releases every texture that nobody but the manager holds.
    virtual void cleanTexture() = 0;
    // Releases the texture made from `name` when nobody but the manager holds it.
    virtual void cleanTexture(const std::u16string& name) = 0;
    // Textures the manager keeps (held by others or not yet cleaned).
    virtual size_t getTextureCount() const = 0;
    // Pictures read ahead (the start-up's): createTexture takes the one of the open entry's
    // name, when there is one, in place of reading the entry. Null: none. A manager that
    // cannot use them ignores them.
    virtual void setPreparedPictures(std::shared_ptr<TvPreparedPictures> /*pictures*/) {}

protected:
    virtual ~ITavrinTextureManager() = default;
};

// What a sprite draws with besides a call's own arguments: its texture blend mode, diffuse
// blend mode and diffuse colour. The defaults are what a plain picture needs: alpha-blended,
// modulated by opaque white.
struct TvSpriteState {
    int32_t textureBlendMode = TvTextureBlendModes::eAlphaBlend;
    int32_t diffuseBlendMode = TvTextureBlendModes::eModulate;
    TvColor diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    bool operator==(const TvSpriteState&) const = default;
};

// The sprite batch. `begin` and `end` nest: only the outermost pair opens and closes the
// batch. Drawing outside a batch draws at once as well. Every drawing call uses the current
// texture blend mode, diffuse blend mode and diffuse colour (see TvTextureBlendModes) and
// reports kTvDeviceLost, drawing nothing, while the device is lost. That state stays as the
// last setter left it: scripts rely on it. The engine's drawing sets what it needs first; an
// animation step and a marked-up text leave theirs set, the rest restore (TvSpriteStateScope).
class ITavrinSprite {
public:
    virtual TvResult begin() = 0;
    // kTvFail when no batch is open.
    virtual TvResult end() = 0;
    virtual int32_t getBeginCount() const = 0;
    // Finishes the drawing queued so far (callers flush after each drawing call).
    virtual void flush() = 0;
    // A locked batch: the renderer is held for the calling thread from lockBatch to its
    // unlockBatch (they nest), so the draws between take no lock each, and other threads (a
    // loader making textures) wait. Only for a run of draws that calls nothing else: no script
    // and nothing that waits for another thread may run inside (see TvSpriteBatchLock). A
    // sprite without locks ignores both.
    virtual void lockBatch() {}
    virtual void unlockBatch() {}
    virtual void setTextureBlendMode(int32_t mode) = 0;
    virtual int32_t getTextureBlendMode() const = 0;
    virtual void setDiffuseBlendMode(int32_t mode) = 0;
    virtual int32_t getDiffuseBlendMode() const = 0;
    virtual void setDiffuseColor(const TvColor& color) = 0;
    virtual void getDiffuseColor(TvColor& color) const = 0;
    // The three settings at once (a sprite that locks may take one lock for them).
    virtual TvSpriteState getState() const {
        TvSpriteState state;
        state.textureBlendMode = getTextureBlendMode();
        state.diffuseBlendMode = getDiffuseBlendMode();
        getDiffuseColor(state.diffuse);
        return state;
    }
    virtual void setState(const TvSpriteState& state) {
        setTextureBlendMode(state.textureBlendMode);
        setDiffuseBlendMode(state.diffuseBlendMode);
        setDiffuseColor(state.diffuse);
    }

    // Fills the rectangle with the colour, alpha-blended (blend modes and diffuse colour are
    // not used).
    virtual TvResult drawFill(const TvColor& color, const TvRectangle& rect) = 0;
    // Draws the source rectangle of the texture (texels; null: the whole texture) into the
    // destination rectangle (pixels), stretched to fit. A source or destination with left >
    // right is mirrored horizontally, with top > bottom vertically. A source reaching past
    // the texture is cut to the texture and the destination shrunk in proportion. Each edge
    // of an unrotated destination (and of a fill) is rounded to whole pixels on its own, so
    // neighbouring tiles never gap or overlap. kTvInvalidArgument for a null texture or one
    // of another renderer.
    virtual TvResult draw(ITavrinTexture* texture, const TvRectangle& dst, const TvRectangle* src) = 0;
    TvResult drawTexture(ITavrinTexture* texture, const TvRectangle& dst, const TvRectangle* src = nullptr) {
        return draw(texture, dst, src);
    }
    // As draw, rotated by `angle` radians (clockwise on screen) about the destination's
    // centre.
    virtual TvResult drawCenterRotationZ(ITavrinTexture* texture, const TvRectangle& dst,
                                         const TvRectangle* src, float angle) = 0;
    // The scripts' one-call sprite: the source rectangle (srcLeft, srcTop, srcRight,
    // srcBottom) drawn with its top-left corner at (x, y), scaled by (scaleX, scaleY) and
    // rotated by `angle` radians about the centre of the scaled rectangle, using `argb`
    // (0xAARRGGBB) as the diffuse colour of this draw only. `z` is a depth and is ignored:
    // the draw order alone decides what lies on top. A source of all zeros is the whole
    // texture.
    virtual TvResult renderSprite(ITavrinTexture* texture, float x, float y, float srcLeft, float srcTop,
                                  float srcRight, float srcBottom, float scaleX, float scaleY, float angle,
                                  float z, uint32_t argb) = 0;

protected:
    virtual ~ITavrinSprite() = default;
};

// Holds a locked batch of `sprite` for a scope (a string of glyphs, a layer of tiles); a null
// sprite holds nothing.
class TvSpriteBatchLock {
public:
    explicit TvSpriteBatchLock(ITavrinSprite* sprite) : m_sprite(sprite) {
        if (m_sprite) {
            m_sprite->lockBatch();
        }
    }
    ~TvSpriteBatchLock() {
        if (m_sprite) {
            m_sprite->unlockBatch();
        }
    }
    TvSpriteBatchLock(const TvSpriteBatchLock&) = delete;
    TvSpriteBatchLock& operator=(const TvSpriteBatchLock&) = delete;

private:
    ITavrinSprite* m_sprite;
};

// One of the engine's own drawings (a window, a map layer, the darkness): sets the sprite state
// it draws with for the scope and puts back the state it found when the scope ends, so that it
// neither takes on a colour, alpha or blend mode that an earlier drawing left set nor leaves its
// own to the next. Inside the scope the drawing may change the state further (a window's text
// and its coloured words, an animation); that too is undone. A null sprite holds nothing.
class TvSpriteStateScope {
public:
    explicit TvSpriteStateScope(ITavrinSprite* sprite, const TvSpriteState& state = {}) : m_sprite(sprite) {
        if (m_sprite) {
            m_found = m_sprite->getState();
            m_sprite->setState(state);
        }
    }
    ~TvSpriteStateScope() {
        if (m_sprite) {
            m_sprite->setState(m_found);
        }
    }
    TvSpriteStateScope(const TvSpriteStateScope&) = delete;
    TvSpriteStateScope& operator=(const TvSpriteStateScope&) = delete;

private:
    ITavrinSprite* m_sprite;
    TvSpriteState m_found;
};

// The device side of the renderer: its state and viewport.
class ITavrinGraphicsDevice {
public:
    // kTvOk, kTvDeviceLost or kTvDeviceNotReset. A device lost because the window reported a
    // reset of its display (Platform::signalGraphicsDeviceReset) is not-reset from the next
    // test on; one lost through setDeviceState stays lost until set to NotReset.
    virtual TvResult testCooperativeLevel() = 0;
    virtual TvDeviceState getDeviceState() const = 0;
    // Drives the device state: tests use it to walk the lost-device paths. Setting Ok is
    // refused (only ITavrinRenderer::reset brings the device back).
    virtual void setDeviceState(TvDeviceState state) = 0;
    // The viewport of the current render target; kTvDeviceLost while lost.
    virtual TvResult getViewport(TvViewport& viewport) = 0;
    virtual ITavrinRenderer* getRenderer() = 0;

protected:
    virtual ~ITavrinGraphicsDevice() = default;
};

class ITavrinRenderer {
public:
    // Destroys the renderer (after shutdown when not shut down yet). Textures still held
    // elsewhere stay valid objects that draw nothing.
    virtual void release() = 0;
    // Releases every texture and the back buffer; the renderer then draws nothing.
    virtual void shutdown() = 0;
    // Clears the current render target to `argb` when flags hold TvClearFlags::eTarget.
    virtual TvResult clear(uint32_t flags, uint32_t argb, float depth, uint32_t stencil) = 0;
    virtual TvResult beginScene() = 0;
    virtual TvResult endScene() = 0;
    // Hands the back buffer to the window thread (Platform::frameMailbox) and keeps it for
    // getPresentedFrame. A frame equal to the last one handed over is not posted again (the
    // window still shows it), except for the first frame after a reset. While nothing shows
    // frames (Platform::FrameMailbox::isShown), nothing is posted nor copied out.
    virtual TvResult present() = 0;
    // Brings a not-reset device back, with a new back-buffer size when it changed (the
    // back buffer is then cleared to black). Fails with kTvDeviceLost while still lost.
    virtual TvResult reset(const TvDeviceParameters& parameters) = 0;
    virtual ITavrinSprite* getSprite() = 0;
    virtual ITavrinTextureManager* getTextureManager() = 0;
    virtual ITavrinGraphicsDevice* getGraphicsDevice() = 0;
    // TvTextureFilters numbers for minification and magnification.
    virtual void setTextureFilter(int32_t minFilter, int32_t magFilter) = 0;
    // Draws into a render-target texture (null: the back buffer again). The renderer holds a
    // reference to the target while it is current.
    virtual TvResult setRenderTarget(ITavrinTexture* target) = 0;
    // The current render target, null for the back buffer; no reference is added.
    virtual ITavrinTexture* getRenderTarget() const = 0;
    virtual uint32_t getBackBufferWidth() const = 0;
    virtual uint32_t getBackBufferHeight() const = 0;
    // The back buffer's current pixels (drawing so far flushed). Like a display, the back
    // buffer has no alpha channel: its pixels, presented, read back or copied into a texture,
    // are opaque.
    virtual bool readBackBuffer(Platform::Frame& frame) = 0;
    // The last presented frame; false before the first present. While nothing shows frames,
    // it is read from the back buffer, so ask before drawing the next frame (false after).
    virtual bool getPresentedFrame(Platform::Frame& frame) const = 0;

protected:
    virtual ~ITavrinRenderer() = default;
};

class ITavrinGraphics {
public:
    // Takes the back-buffer size from the parameters. Frames reach the window through the
    // frame mailbox, so no window is passed.
    virtual TvResult initialize(const TvDeviceParameters& parameters) = 0;
    // The renderer of the initialized library; the reader is accepted for the library's own
    // resources and not needed by this implementation (may be null). kTvFail before
    // initialize.
    virtual TvResult createRenderer(IO::StreamIO::ITavrinStreamReader* reader, ITavrinRenderer** out) = 0;
    virtual void terminate() = 0;
    virtual void release() = 0;

protected:
    virtual ~ITavrinGraphics() = default;
};

// The library's entry: a new graphics object for kTavrinGraphicsVersion, null for any other
// version.
ITavrinGraphics* createTavrinGraphics(uint32_t version);

// Holds one reference to a texture for the life of the holder.
class TvTexturePtr {
public:
    TvTexturePtr() = default;
    // Takes over a reference the caller already owns (as filled in by a create call).
    static TvTexturePtr adopt(ITavrinTexture* texture) {
        TvTexturePtr p;
        p.m_texture = texture;
        return p;
    }
    // Adds a reference of its own.
    explicit TvTexturePtr(ITavrinTexture* texture) : m_texture(texture) {
        if (m_texture) {
            m_texture->addRef();
        }
    }
    TvTexturePtr(const TvTexturePtr& other) : TvTexturePtr(other.m_texture) {}
    TvTexturePtr(TvTexturePtr&& other) noexcept : m_texture(other.m_texture) { other.m_texture = nullptr; }
    TvTexturePtr& operator=(TvTexturePtr other) noexcept {
        std::swap(m_texture, other.m_texture);
        return *this;
    }
    ~TvTexturePtr() { reset(); }

    void reset() {
        if (m_texture) {
            m_texture->release();
            m_texture = nullptr;
        }
    }
    ITavrinTexture* get() const { return m_texture; }
    ITavrinTexture* operator->() const { return m_texture; }
    explicit operator bool() const { return m_texture != nullptr; }
    // For create calls: releases what is held and hands out the slot to fill.
    ITavrinTexture** put() {
        reset();
        return &m_texture;
    }

private:
    ITavrinTexture* m_texture = nullptr;
};

} // namespace Tavrin::Graphics
