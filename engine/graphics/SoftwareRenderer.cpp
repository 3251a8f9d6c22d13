#include "engine/graphics/SoftwareRenderer.h"

#include "engine/system/DebugOutput.h"

#include <algorithm>

namespace Tavrin::Graphics {

namespace {
bool validSize(uint32_t width, uint32_t height) {
    return width > 0 && height > 0 && width <= 16384 && height <= 16384;
}
} // namespace

TvSoftwareRenderer* TvSoftwareRenderer::create(const TvDeviceParameters& parameters) {
    if (!validSize(parameters.backBufferWidth, parameters.backBufferHeight)) {
        return nullptr;
    }
    auto core = std::make_shared<TvRendererCore>();
    core->canvas = Platform::Canvas::create();
    if (!core->canvas) {
        Utility::debugPrint(u"graphics: the software canvas cannot be created\n");
        return nullptr;
    }
    auto* renderer = new TvSoftwareRenderer(core);
    std::lock_guard lock(core->mutex);
    if (!renderer->makeBackBufferLocked(parameters.backBufferWidth, parameters.backBufferHeight)) {
        Utility::debugPrint(u"graphics: no back buffer of %u x %u\n", parameters.backBufferWidth,
                            parameters.backBufferHeight);
        delete renderer;
        return nullptr;
    }
    return renderer;
}

TvSoftwareRenderer::TvSoftwareRenderer(std::shared_ptr<TvRendererCore> core)
    : m_core(core), m_sprite(core), m_textures(core, [this] { return currentTargetLocked(); }),
      m_seenResets(Platform::graphicsDeviceResetCount()) {}

TvSoftwareRenderer::~TvSoftwareRenderer() {
    shutdown();
}

void TvSoftwareRenderer::release() {
    delete this;
}

bool TvSoftwareRenderer::makeBackBufferLocked(uint32_t width, uint32_t height) {
    Platform::CanvasTexture* buffer = m_core->canvas->createTexture(
        static_cast<int>(width), static_cast<int>(height), Platform::CanvasTextureKind::Screen);
    if (!buffer) {
        return false;
    }
    if (m_backBuffer) {
        m_core->canvas->destroyTexture(m_backBuffer);
    }
    m_backBuffer = buffer;
    m_width = width;
    m_height = height;
    if (m_target) {
        m_target->release();
        m_target = nullptr;
    }
    m_core->canvas->setTarget(m_backBuffer);
    m_core->canvas->clear(0xFF000000u);
    return true;
}

Platform::CanvasTexture* TvSoftwareRenderer::currentTargetLocked() const {
    return m_target ? m_target->handle() : m_backBuffer;
}

void TvSoftwareRenderer::shutdown() {
    m_textures.releaseAll();
    std::lock_guard lock(m_core->mutex);
    if (!m_core->canvas) {
        return;
    }
    if (m_target) {
        m_target->release();
        m_target = nullptr;
    }
    // Textures still held elsewhere become empty shells.
    for (TvSoftwareTexture* texture : m_core->textures) {
        texture->detachLocked();
    }
    m_core->canvas->destroyTexture(m_backBuffer);
    m_backBuffer = nullptr;
    m_core->canvas.reset();
    m_sprite.resetBatch();
    m_inScene = false;
}

TvResult TvSoftwareRenderer::clear(uint32_t flags, uint32_t argb, float /*depth*/, uint32_t /*stencil*/) {
    std::lock_guard lock(m_core->mutex);
    if (!m_core->canvas) {
        return kTvFail;
    }
    if (m_core->state != TvDeviceState::Ok) {
        return kTvDeviceLost;
    }
    if (flags & TvClearFlags::eTarget) {
        m_core->canvas->clear(argb);
    }
    return kTvOk;
}

TvResult TvSoftwareRenderer::beginScene() {
    std::lock_guard lock(m_core->mutex);
    if (!m_core->canvas) {
        return kTvFail;
    }
    checkResetSignalLocked();
    if (m_core->state != TvDeviceState::Ok) {
        return kTvDeviceLost;
    }
    if (m_inScene) {
        return kTvFail;
    }
    m_inScene = true;
    return kTvOk;
}

TvResult TvSoftwareRenderer::endScene() {
    std::lock_guard lock(m_core->mutex);
    if (!m_inScene) {
        return kTvFail;
    }
    m_inScene = false;
    if (m_core->canvas) {
        m_core->canvas->flush();
    }
    return kTvOk;
}

TvResult TvSoftwareRenderer::present() {
    std::lock_guard lock(m_core->mutex);
    if (!m_core->canvas) {
        return kTvFail;
    }
    if (m_core->state != TvDeviceState::Ok) {
        return kTvDeviceLost;
    }
    // A frame like the one before (an idle screen) is not handed over again: the window
    // still shows it. The canvas knows that from the draws, mostly; when it cannot tell, the
    // pixels are compared. A frame left in the back buffer unread is the one before too,
    // unless the window is to show it now.
    const bool shown = Platform::frameMailbox().isShown();
    const bool mayKeep = !m_mustPost && (shown ? m_presented && !m_unread : m_presented || m_unread);
    const Platform::CanvasChange change =
        mayKeep ? m_core->canvas->changeSinceMark(m_backBuffer) : Platform::CanvasChange::Unknown;
    if (mayKeep && change == Platform::CanvasChange::None) {
        return kTvOk;
    }
    ++m_newFrames;
    if (!shown) {
        // Nothing shows frames (no display): copying this one out would be for nobody. It
        // stays in the back buffer, where getPresentedFrame reads it if asked.
        m_core->canvas->markContent(m_backBuffer);
        m_unread = true;
        m_mustPost = false;
        return kTvOk;
    }
    if (!m_spare) {
        m_spare = std::make_shared<Platform::Frame>();
        m_spareKnown = false;
    }
    const bool changesKnown = mayKeep && change == Platform::CanvasChange::Drawn &&
                              m_core->canvas->changedAreasSinceMark(m_backBuffer, m_changed);
    if (!fillSpareLocked(changesKnown)) {
        return kTvFail;
    }
    const Platform::Frame& frame = *m_spare;
    m_core->canvas->markContent(m_backBuffer);
    if (mayKeep && change == Platform::CanvasChange::Unknown && *m_presented == frame) {
        // Both frames are the marked picture.
        m_spareStale.clear();
        m_spareKnown = true;
        return kTvOk;
    }
    // The frame presented till now becomes the spare: the marked picture of the present before,
    // so it differs from the new one where this frame changed.
    m_spare.swap(m_presented);
    m_spareStale.swap(m_changed);
    m_spareKnown = changesKnown;
    m_mustPost = false;
    m_unread = false;
    // The mailbox now holds the new frame, so nobody reads the spare before it is filled again.
    Platform::frameMailbox().post(std::shared_ptr<const Platform::Frame>(m_presented));
    return kTvOk;
}

// The spare holds the frame before the presented one (or nothing yet): where the canvas can
// tell what changed since the presented frame (m_changed), and the spare's lag behind that
// frame is known too, only the parts changed over those two frames are read.
bool TvSoftwareRenderer::fillSpareLocked(bool changesKnown) {
    Platform::Frame& frame = *m_spare;
    bool partial = changesKnown && m_spareKnown && frame.width == static_cast<int>(m_width) &&
                   frame.height == static_cast<int>(m_height);
    m_spareKnown = false; // until filled
    frame.width = static_cast<int>(m_width);
    frame.height = static_cast<int>(m_height);
    frame.argb.resize(size_t{m_width} * m_height);
    if (partial) {
        // The same place changed in both frames is read once; parts as large as the frame are
        // read as the whole frame, in one pass.
        for (const Platform::PixelRect& area : m_changed) {
            if (std::find(m_spareStale.begin(), m_spareStale.end(), area) == m_spareStale.end()) {
                m_spareStale.push_back(area);
            }
        }
        int64_t pixels = 0;
        for (const Platform::PixelRect& area : m_spareStale) {
            pixels += int64_t{area.w} * area.h;
        }
        partial = pixels < int64_t{m_width} * m_height;
    }
    return partial ? m_core->canvas->readAreasInto(m_backBuffer, frame.argb.data(), m_spareStale)
                   : m_core->canvas->readPixelsInto(m_backBuffer, frame.argb.data());
}

TvResult TvSoftwareRenderer::reset(const TvDeviceParameters& parameters) {
    std::lock_guard lock(m_core->mutex);
    if (!m_core->canvas) {
        return kTvFail;
    }
    if (m_core->state == TvDeviceState::Lost) {
        return kTvDeviceLost;
    }
    if (!validSize(parameters.backBufferWidth, parameters.backBufferHeight)) {
        return kTvInvalidArgument;
    }
    if (parameters.backBufferWidth != m_width || parameters.backBufferHeight != m_height) {
        if (!makeBackBufferLocked(parameters.backBufferWidth, parameters.backBufferHeight)) {
            return kTvFail;
        }
    } else if (m_target) {
        m_target->release();
        m_target = nullptr;
        m_core->canvas->setTarget(m_backBuffer);
    }
    m_sprite.resetBatch();
    m_inScene = false;
    m_lostBySignal = false;
    m_mustPost = true;
    m_spareKnown = false;
    m_core->state = TvDeviceState::Ok;
    return kTvOk;
}

void TvSoftwareRenderer::setTextureFilter(int32_t minFilter, int32_t magFilter) {
    std::lock_guard lock(m_core->mutex);
    m_core->minFilter = minFilter;
    m_core->magFilter = magFilter;
}

TvResult TvSoftwareRenderer::setRenderTarget(ITavrinTexture* target) {
    std::lock_guard lock(m_core->mutex);
    if (!m_core->canvas) {
        return kTvFail;
    }
    if (m_core->state != TvDeviceState::Ok) {
        return kTvDeviceLost;
    }
    TvSoftwareTexture* texture = nullptr;
    if (target) {
        texture = dynamic_cast<TvSoftwareTexture*>(target);
        if (!texture || !texture->belongsTo(m_core.get()) || !texture->isRenderTarget() ||
            !texture->handle()) {
            return kTvInvalidArgument;
        }
    }
    if (!m_core->canvas->setTarget(texture ? texture->handle() : m_backBuffer)) {
        return kTvFail;
    }
    if (texture) {
        texture->addRef();
    }
    if (m_target) {
        m_target->release();
    }
    m_target = texture;
    return kTvOk;
}

ITavrinTexture* TvSoftwareRenderer::getRenderTarget() const {
    std::lock_guard lock(m_core->mutex);
    return m_target;
}

uint32_t TvSoftwareRenderer::getBackBufferWidth() const {
    std::lock_guard lock(m_core->mutex);
    return m_width;
}

uint32_t TvSoftwareRenderer::getBackBufferHeight() const {
    std::lock_guard lock(m_core->mutex);
    return m_height;
}

bool TvSoftwareRenderer::readBackBuffer(Platform::Frame& frame) {
    std::lock_guard lock(m_core->mutex);
    if (!m_core->canvas) {
        return false;
    }
    frame.width = static_cast<int>(m_width);
    frame.height = static_cast<int>(m_height);
    return m_core->canvas->readPixels(m_backBuffer, frame.argb);
}

bool TvSoftwareRenderer::getPresentedFrame(Platform::Frame& frame) const {
    std::lock_guard lock(m_core->mutex);
    if (m_unread) {
        // The frame was left in the back buffer: it is still there unless drawn over since.
        if (!m_core->canvas ||
            m_core->canvas->changeSinceMark(m_backBuffer) != Platform::CanvasChange::None) {
            return false;
        }
        frame.width = static_cast<int>(m_width);
        frame.height = static_cast<int>(m_height);
        return m_core->canvas->readPixels(m_backBuffer, frame.argb);
    }
    if (!m_presented) {
        return false;
    }
    frame = *m_presented;
    return true;
}

uint64_t TvSoftwareRenderer::getNewFrameCount() const {
    std::lock_guard lock(m_core->mutex);
    return m_newFrames;
}

void TvSoftwareRenderer::setRedrawCheck(bool on) {
    std::lock_guard lock(m_core->mutex);
    if (m_core->canvas) {
        m_core->canvas->setRedrawCheck(on);
    }
}

Platform::RedrawCheck TvSoftwareRenderer::getRedrawCheck() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->canvas ? m_core->canvas->redrawCheck() : Platform::RedrawCheck{};
}

void TvSoftwareRenderer::checkResetSignalLocked() {
    const uint64_t resets = Platform::graphicsDeviceResetCount();
    if (resets != m_seenResets) {
        m_seenResets = resets;
        m_core->state = TvDeviceState::Lost;
        m_lostBySignal = true;
    }
}

TvResult TvSoftwareRenderer::testCooperativeLevel() {
    std::lock_guard lock(m_core->mutex);
    if (!m_core->canvas) {
        return kTvFail;
    }
    const bool wasLostBySignal = m_core->state == TvDeviceState::Lost && m_lostBySignal;
    checkResetSignalLocked();
    if (wasLostBySignal) {
        // The window has already rebuilt its own display renderer: ours only needs a reset.
        m_core->state = TvDeviceState::NotReset;
    }
    switch (m_core->state) {
    case TvDeviceState::Ok:
        return kTvOk;
    case TvDeviceState::Lost:
        return kTvDeviceLost;
    case TvDeviceState::NotReset:
        return kTvDeviceNotReset;
    }
    return kTvFail;
}

TvDeviceState TvSoftwareRenderer::getDeviceState() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->state;
}

void TvSoftwareRenderer::setDeviceState(TvDeviceState state) {
    if (state == TvDeviceState::Ok) {
        return;
    }
    std::lock_guard lock(m_core->mutex);
    m_core->state = state;
    m_lostBySignal = false;
    if (state == TvDeviceState::Lost) {
        m_inScene = false;
    }
}

TvResult TvSoftwareRenderer::getViewport(TvViewport& viewport) {
    std::lock_guard lock(m_core->mutex);
    if (!m_core->canvas) {
        return kTvFail;
    }
    if (m_core->state == TvDeviceState::Lost) {
        return kTvDeviceLost;
    }
    Platform::CanvasTexture* target = currentTargetLocked();
    viewport = TvViewport{0,
                          0,
                          static_cast<uint32_t>(Platform::canvasTextureWidth(target)),
                          static_cast<uint32_t>(Platform::canvasTextureHeight(target)),
                          0.0f,
                          1.0f};
    return kTvOk;
}

} // namespace Tavrin::Graphics
