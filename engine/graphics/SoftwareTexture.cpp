/*
 * Creates, fills, reads back and destroys the textures that wrap a canvas texture. The creation
 * paths meet in adoptLocked, which lists the object in the core; the destructor takes it off that
 * list and gives the canvas texture back. A pending texture starts without a canvas texture and
 * gets one when handle() is first called. Handles and the list are used under the core's lock,
 * while the reference count is atomic and needs no lock.
 */
#include "engine/graphics/SoftwareTexture.h"

#include "platform/Log.h"
#include "platform/Unicode.h"
#include "platform/graphics/Image.h"

namespace Tavrin::Graphics {

TvSoftwareTexture* TvSoftwareTexture::create(const std::shared_ptr<TvRendererCore>& core, Kind kind,
                                             uint32_t width, uint32_t height, std::u16string name) {
    if (!core || !Platform::isUsableImageSize(width, height)) {
        return nullptr;
    }
    std::lock_guard lock(core->mutex);
    if (!core->canvas) {
        return nullptr;
    }
    // Only targets get the Target kind; the other kinds are made as streaming textures.
    Platform::CanvasTexture* handle = core->canvas->createTexture(
        static_cast<int>(width), static_cast<int>(height),
        kind == Kind::Target ? Platform::CanvasTextureKind::Target : Platform::CanvasTextureKind::Streaming);
    if (!handle) {
        return nullptr;
    }
    return adoptLocked(core, kind, width, height, std::move(name), handle);
}

TvSoftwareTexture* TvSoftwareTexture::createFromImageLocked(const std::shared_ptr<TvRendererCore>& core,
                                                            Platform::DecodedImage& image,
                                                            std::u16string name) {
    if (!core || !core->canvas) {
        return nullptr;
    }
    Platform::CanvasTexture* handle = core->canvas->createTextureFromImage(image);
    if (!handle) {
        return nullptr;
    }
    return adoptLocked(core, Kind::File, static_cast<uint32_t>(image.width()),
                       static_cast<uint32_t>(image.height()), std::move(name), handle);
}

TvSoftwareTexture* TvSoftwareTexture::createPendingLocked(const std::shared_ptr<TvRendererCore>& core,
                                                          uint32_t width, uint32_t height,
                                                          std::u16string name,
                                                          std::shared_ptr<TvPendingPicture> picture) {
    if (!core || !core->canvas || !picture || !Platform::isUsableImageSize(width, height)) {
        return nullptr;
    }
    TvSoftwareTexture* texture = adoptLocked(core, Kind::File, width, height, std::move(name), nullptr);
    // The texture is already listed in the core but has neither handle nor picture until this
    // line; the caller's lock keeps other threads from seeing it so.
    texture->m_pending = std::move(picture);
    return texture;
}

TvSoftwareTexture* TvSoftwareTexture::adoptLocked(const std::shared_ptr<TvRendererCore>& core, Kind kind,
                                                  uint32_t width, uint32_t height, std::u16string name,
                                                  Platform::CanvasTexture* handle) {
    // Without memory for the object or its entry the canvas's texture is given back before the
    // failure goes on to the caller.
    TvSoftwareTexture* texture = nullptr;
    try {
        texture = new TvSoftwareTexture(core, kind, width, height, std::move(name), handle);
        core->textures.insert(texture);
    } catch (...) {
        // A set pointer means the insertion threw, and the destructor cleans up; otherwise the
        // handle has no owner yet. That destructor locks the core's mutex again while the caller
        // holds it, so the mutex must allow the same thread to lock it twice.
        if (texture != nullptr) {
            delete texture; // gives the handle back
        } else if (handle != nullptr) {
            core->canvas->destroyTexture(handle);
        }
        throw;
    }
    return texture;
}

void TvSoftwareTexture::resolvePendingLocked() const {
    // Emptying m_pending first makes this a single attempt: from then on handle() returns
    // m_handle, null or not, without waiting or logging again.
    std::shared_ptr<TvPendingPicture> picture = std::move(m_pending);
    m_pending.reset();
    std::string error;
    std::unique_ptr<Platform::DecodedImage> image = picture->take(&error);
    if (!m_core->canvas) {
        return;
    }
    // Callers may already have computed rectangles from the declared size, so a picture of another
    // size is dropped: declared 64x64 but decoded 64x32 leaves the texture without a handle.
    if (image &&
        (image->width() != static_cast<int>(m_width) || image->height() != static_cast<int>(m_height))) {
        image.reset();
        error = "the picture's size differs from its header's";
    }
    if (image) {
        m_handle = m_core->canvas->createTextureFromImage(*image);
        if (!m_handle) {
            error = "out of memory";
        }
    }
    if (!m_handle) {
        // The texture was handed out already: it stays, drawing nothing, and says why.
        Platform::writeLog(Platform::LogCategory::Error,
                           "texture " + Platform::utf16ToUtf8Lenient(m_name) + " cannot be drawn: " + error);
    }
}

TvSoftwareTexture::TvSoftwareTexture(std::shared_ptr<TvRendererCore> core, Kind kind, uint32_t width,
                                     uint32_t height, std::u16string name, Platform::CanvasTexture* handle)
    : m_core(std::move(core)), m_kind(kind), m_width(width), m_height(height), m_name(std::move(name)),
      m_handle(handle) {}

TvSoftwareTexture::~TvSoftwareTexture() {
    // Leaving the list and freeing the handle happen under one lock, so a thread walking the
    // core's textures under that lock never meets a half-destroyed one. The lock is released
    // before m_core gives up its reference to the core.
    std::lock_guard lock(m_core->mutex);
    m_core->textures.erase(this);
    detachLocked();
}

uint32_t TvSoftwareTexture::addRef() {
    return m_references.fetch_add(1) + 1;
}

uint32_t TvSoftwareTexture::release() {
    // fetch_sub returns the old count, so just one caller sees 0 and deletes. The result is kept
    // in a local because the object may be gone by the return.
    const uint32_t left = m_references.fetch_sub(1) - 1;
    if (left == 0) {
        delete this;
    }
    return left;
}

void TvSoftwareTexture::detachLocked() {
    m_pending.reset(); // a worker still decoding it drops the picture when done
    if (m_handle && m_core->canvas) {
        m_core->canvas->destroyTexture(m_handle);
    }
    // Clearing the handle makes a second call harmless, as when the destructor runs after a
    // shutdown has already detached the texture.
    m_handle = nullptr;
}

bool TvSoftwareTexture::uploadLocked(const void* pixels, int32_t pitch, bool opaque) {
    // handle() comes first so that a pending picture is settled before m_handle is read.
    return handle() && m_core->canvas && m_core->canvas->upload(m_handle, pixels, pitch, opaque);
}

TvResult TvSoftwareTexture::update(const void* pixels, int32_t pitch, int32_t format) {
    // A row needs four bytes per pixel, so a width of 100 needs a pitch of at least 400. File
    // textures are refused here; uploadLocked accepts them.
    if (m_kind == Kind::File || !pixels || pitch < static_cast<int32_t>(m_width * 4) ||
        (format != TvTextureFormats::eA8R8G8B8 && format != TvTextureFormats::eX8R8G8B8)) {
        return kTvInvalidArgument;
    }
    std::lock_guard lock(m_core->mutex);
    return uploadLocked(pixels, pitch, format == TvTextureFormats::eX8R8G8B8) ? kTvOk : kTvFail;
}

TvResult TvSoftwareTexture::readPixels(std::vector<uint32_t>& argb) const {
    std::lock_guard lock(m_core->mutex);
    // Besides testing for null, handle() settles a pending picture, so m_handle below is up to
    // date.
    if (!m_core->canvas || !handle()) {
        return kTvFail;
    }
    return m_core->canvas->readPixels(m_handle, argb) ? kTvOk : kTvFail;
}

} // namespace Tavrin::Graphics
