/*
 * Loads pictures into textures and shares them by name through a cache. A request looks in the
 * cache, then among the prepared pictures, then reads the stream; the picture is decoded either on
 * a worker, with a pending texture handed out at once, or within the call. Loaded pictures end in
 * addLocked, which looks in the cache again, because the lock is not held while reading and
 * decoding. The cache holds one reference of its own to each entry, so a count of 1 marks a
 * texture that nobody else uses. Dynamic textures and render targets bypass the cache.
 */
#include "engine/graphics/SoftwareTextureManager.h"

#include "engine/graphics/PreparedPicture.h"
#include "engine/system/ArchiveNameKey.h"
#include "engine/system/DebugOutput.h"
#include "platform/graphics/Image.h"

#include <algorithm>

namespace Tavrin::Graphics {

std::u16string textureCacheKey(const std::u16string& name) {
    return System::archiveNameKey(name);
}

// With 0 workers there is no queue, and pictures are decoded inside the create call or taken from
// the prepared ones.
TvSoftwareTextureManager::TvSoftwareTextureManager(std::shared_ptr<TvRendererCore> core,
                                                   std::function<Platform::CanvasTexture*()> currentTarget,
                                                   unsigned decodeWorkers)
    : m_core(std::move(core)), m_currentTarget(std::move(currentTarget)),
      m_decodeQueue(decodeWorkers > 0 ? std::make_unique<TvPictureDecodeQueue>(decodeWorkers) : nullptr) {}

TvSoftwareTextureManager::~TvSoftwareTextureManager() {
    releaseAll();
}

ITavrinTexture* TvSoftwareTextureManager::findCachedLocked(const std::u16string& key) {
    for (auto& entry : m_cache) {
        if (entry.key == key) {
            // The caller's reference is added under the lock, so cleanTexture cannot find the
            // count at 1 and drop the texture between the lookup and the hand-over.
            entry.texture->addRef();
            return entry.texture;
        }
    }
    return nullptr;
}

TvResult TvSoftwareTextureManager::createTexture(ITavrinTexture** out,
                                                 IO::StreamIO::ITavrinStreamReader* reader) {
    if (!out) {
        return kTvInvalidArgument;
    }
    *out = nullptr;
    if (!reader || !reader->isOpen()) {
        return kTvInvalidArgument;
    }
    // A reader without a name skips both the cache and the prepared pictures, and its stream is
    // read each time.
    const std::u16string name = reader->getName();
    std::shared_ptr<TvPreparedPictures> prepared;
    if (!name.empty()) {
        std::lock_guard lock(m_core->mutex);
        if (ITavrinTexture* cached = findCachedLocked(textureCacheKey(name))) {
            *out = cached;
            return kTvOk;
        }
        // Copying the pointer under the lock keeps the set alive during the take, even if
        // setPreparedPictures replaces it meanwhile.
        prepared = m_prepared;
    }
    // Taken outside the lock: the picture may still be on its way.
    if (std::shared_ptr<TvPreparedPicture> picture = prepared ? prepared->take(name) : nullptr) {
        return createFromPrepared(out, *picture, name);
    }
    const uint32_t size = reader->getSize();
    // The size is bounded before the buffer is allocated. The seek matters because the reader may
    // already stand past its beginning.
    if (size == 0 || size > kMaxEncodedSize || !reader->seekToBegin()) {
        Utility::debugPrint(u"texture %s: unreadable size %u\n", name, size);
        return kTvFail;
    }
    std::vector<uint8_t> bytes(size);
    uint32_t count = 0;
    // A read that reports success but delivers fewer bytes than the size also fails, so a partly
    // filled buffer never reaches the decoder.
    if (!reader->read(bytes.data(), size, &count) || count != size) {
        Utility::debugPrint(u"texture %s: short read\n", name);
        return kTvFail;
    }
    return createFromBytes(out, std::move(bytes), name);
}

TvResult TvSoftwareTextureManager::createTextureFromFile(ITavrinTexture** out,
                                                         IO::StreamIO::ITavrinStreamReader* reader,
                                                         const std::u16string& path) {
    if (!out) {
        return kTvInvalidArgument;
    }
    *out = nullptr;
    if (!reader) {
        return kTvInvalidArgument;
    }
    if (!reader->open(path)) {
        reader->close();
        return kTvNotFound;
    }
    TvResult result = createTexture(out, reader);
    // The reader can be closed even if the picture is still being decoded: bytes read from the
    // stream were moved to the worker.
    reader->close();
    return result;
}

TvResult TvSoftwareTextureManager::createTextureFromMemory(ITavrinTexture** out, const void* data,
                                                           size_t size, const std::u16string& name) {
    if (!out) {
        return kTvInvalidArgument;
    }
    *out = nullptr;
    if (!data || size == 0) {
        return kTvInvalidArgument;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    // A worker may still read the bytes after this call returns, so it gets its own copy. A
    // picture decoded within the call is read straight from the caller's memory, with no copy
    // made.
    if (decodesAside(bytes, size)) {
        return createFromBytes(out, std::vector<uint8_t>(bytes, bytes + size), name);
    }
    return createFromBytes(out, bytes, size, {}, name);
}

bool TvSoftwareTextureManager::decodesAside(const uint8_t* data, size_t size) const {
    // A true result implies that the queue exists; createFromBytes relies on this when it uses
    // m_decodeQueue without a check.
    if (!m_decodeQueue) {
        return false;
    }
    // The size is read before it is passed on: an argument list does not order its own
    // evaluation, and g++ would otherwise pass the zeros the size started with.
    int64_t width = 0, height = 0;
    const Platform::ImageFormat format = Platform::sniffImageFormat(data, size);
    const bool declaresSize = Platform::readDeclaredImageSize(data, size, format, width, height);
    return decodesOnFirstUse(format, declaresSize, width, height);
}

void TvSoftwareTextureManager::setPreparedPictures(std::shared_ptr<TvPreparedPictures> pictures) {
    std::lock_guard lock(m_core->mutex);
    m_prepared = std::move(pictures);
}

TvResult TvSoftwareTextureManager::createFromPrepared(ITavrinTexture** out, const TvPreparedPicture& prepared,
                                                      const std::u16string& name) {
    const std::u16string key = textureCacheKey(name);
    // The picture is queued before the lock is taken, and the texture shares it with the worker.
    // Without a queue, take() below gets the image within this call.
    if (m_decodeQueue && prepared.decodesOnFirstUse()) {
        m_decodeQueue->enqueue(prepared.picture);
        std::lock_guard lock(m_core->mutex);
        return addLocked(out, key,
                         TvSoftwareTexture::createPendingLocked(m_core, static_cast<uint32_t>(prepared.width),
                                                                static_cast<uint32_t>(prepared.height), name,
                                                                prepared.picture));
    }
    // Decoded already when its reader got to it, or now.
    std::string error;
    std::unique_ptr<Platform::DecodedImage> image = prepared.picture->take(&error);
    if (!image) {
        Utility::debugPrint(u"texture %s: %s\n", name, error);
        // An unknown format is reported apart from a picture of a known format that failed to
        // decode.
        return prepared.format == Platform::ImageFormat::Unknown ? kTvUnsupportedFormat : kTvFail;
    }
    std::lock_guard lock(m_core->mutex);
    return addLocked(out, key, TvSoftwareTexture::createFromImageLocked(m_core, *image, name));
}

TvResult TvSoftwareTextureManager::createFromBytes(ITavrinTexture** out, std::vector<uint8_t> bytes,
                                                   const std::u16string& name) {
    // Pointer and size are read before the move, since the order in which arguments are evaluated
    // is not fixed. Moving a vector hands over its buffer, so data still points at the same bytes,
    // now held by owned.
    const uint8_t* data = bytes.data();
    const size_t size = bytes.size();
    return createFromBytes(out, data, size, std::move(bytes), name);
}

TvResult TvSoftwareTextureManager::createFromBytes(ITavrinTexture** out, const uint8_t* data, size_t size,
                                                   std::vector<uint8_t> owned, const std::u16string& name) {
    *out = nullptr;
    const std::u16string key = textureCacheKey(name);
    // An empty key means the texture is not shared: it is neither looked up here nor stored by
    // addLocked.
    if (!key.empty()) {
        std::lock_guard lock(m_core->mutex);
        if (ITavrinTexture* cached = findCachedLocked(key)) {
            *out = cached;
            return kTvOk;
        }
    }
    // The picture decodes on a worker while the caller goes on; its texture has the size the
    // header declares and waits for its pixels on first use.
    if (!owned.empty() && decodesAside(data, size)) {
        int64_t width = 0, height = 0;
        // The header must be read before the next line moves owned away, because data points into
        // it.
        Platform::readDeclaredImageSize(data, size, Platform::sniffImageFormat(data, size), width, height);
        std::shared_ptr<TvPendingPicture> pending = m_decodeQueue->decode(std::move(owned));
        std::lock_guard lock(m_core->mutex);
        return addLocked(out, key,
                         TvSoftwareTexture::createPendingLocked(m_core, static_cast<uint32_t>(width),
                                                                static_cast<uint32_t>(height), name,
                                                                std::move(pending)));
    }
    // Decoding happens outside the lock, so loader threads never hold up drawing.
    std::string error;
    std::unique_ptr<Platform::DecodedImage> image = Platform::decodeImageForUpload(data, size, &error);
    if (!image) {
        Utility::debugPrint(u"texture %s: %s\n", name, error);
        // The bytes are sniffed again only after a failure, to tell a format that is not
        // recognised from a damaged picture.
        return Platform::sniffImageFormat(data, size) == Platform::ImageFormat::Unknown ? kTvUnsupportedFormat
                                                                                        : kTvFail;
    }
    std::lock_guard lock(m_core->mutex);
    return addLocked(out, key, TvSoftwareTexture::createFromImageLocked(m_core, *image, name));
}

// Takes over the caller's reference to the texture, which may be null when its creation failed.
// The caller holds the core's lock.
TvResult TvSoftwareTextureManager::addLocked(ITavrinTexture** out, const std::u16string& key,
                                             TvSoftwareTexture* texture) {
    if (!key.empty()) {
        // Another thread may have made it meanwhile.
        if (ITavrinTexture* cached = findCachedLocked(key)) {
            // When two threads load the same name, the first to get here wins: the second drops
            // its own texture and returns the first one's. A failed creation also ends well if the
            // name has been cached meanwhile.
            if (texture) {
                texture->release();
            }
            *out = cached;
            return kTvOk;
        }
    }
    if (!texture) {
        return kTvFail;
    }
    if (!key.empty()) {
        // A new texture starts with one reference, which goes to the caller; this second one
        // belongs to the cache. After the caller releases its own, the count is 1 and cleanTexture
        // may drop the entry.
        texture->addRef();
        m_cache.push_back({key, texture});
    }
    *out = texture;
    return kTvOk;
}

TvResult TvSoftwareTextureManager::createDynamicTexture(ITavrinTexture** out, uint32_t width,
                                                        uint32_t height) {
    if (!out) {
        return kTvInvalidArgument;
    }
    *out = TvSoftwareTexture::create(m_core, TvSoftwareTexture::Kind::Dynamic, width, height, {});
    return *out ? kTvOk : kTvFail;
}

TvResult TvSoftwareTextureManager::createRenderTarget(ITavrinTexture** out, uint32_t width, uint32_t height,
                                                      int32_t format) {
    if (!out) {
        return kTvInvalidArgument;
    }
    *out = nullptr;
    // The format is checked but not passed on: targets of both formats are created alike.
    if (format != TvTextureFormats::eA8R8G8B8 && format != TvTextureFormats::eX8R8G8B8) {
        return kTvInvalidArgument;
    }
    *out = TvSoftwareTexture::create(m_core, TvSoftwareTexture::Kind::Target, width, height, {});
    return *out ? kTvOk : kTvFail;
}

TvResult TvSoftwareTextureManager::copyScreenToTexture(ITavrinTexture* target) {
    auto* texture = dynamic_cast<TvSoftwareTexture*>(target);
    if (!texture || !texture->belongsTo(m_core.get())) {
        return kTvInvalidArgument;
    }
    std::lock_guard lock(m_core->mutex);
    if (!m_core->canvas) {
        return kTvFail;
    }
    if (m_core->state != TvDeviceState::Ok) {
        return kTvDeviceLost;
    }
    // The callback runs with the core's lock held, and the same lock covers the readback and the
    // upload, so the target cannot change in between.
    Platform::CanvasTexture* source = m_currentTarget ? m_currentTarget() : nullptr;
    // A texture cannot capture itself, so the call fails when the destination is the current
    // target.
    if (!source || !texture->handle() || source == texture->handle()) {
        return kTvFail;
    }
    std::vector<uint32_t> pixels;
    if (!m_core->canvas->readPixels(source, pixels)) {
        return kTvFail;
    }
    const uint32_t sw = static_cast<uint32_t>(Platform::canvasTextureWidth(source));
    const uint32_t sh = static_cast<uint32_t>(Platform::canvasTextureHeight(source));
    const uint32_t dw = texture->getWidth(), dh = texture->getHeight();
    if (sw != dw || sh != dh) {
        // Nearest-texel scaling to the capture's size.
        std::vector<uint32_t> scaled(static_cast<size_t>(dw) * dh);
        for (uint32_t y = 0; y < dh; ++y) {
            // Rounding down keeps the row below sh: from 600 rows to 300, row 299 reads row 598.
            // The product is formed in 64 bits so that it cannot overflow before the division; the
            // columns work the same way.
            const uint32_t sy = static_cast<uint32_t>((uint64_t{y} * sh) / dh);
            for (uint32_t x = 0; x < dw; ++x) {
                scaled[static_cast<size_t>(y) * dw + x] =
                    pixels[static_cast<size_t>(sy) * sw + static_cast<uint32_t>((uint64_t{x} * sw) / dw)];
            }
        }
        pixels.swap(scaled);
    }
    // The rows are packed, so the pitch is dw * 4. uploadLocked is used because the lock is
    // already held and update would refuse a File texture.
    return texture->uploadLocked(pixels.data(), static_cast<int32_t>(dw * 4), false) ? kTvOk : kTvFail;
}

void TvSoftwareTextureManager::cleanTexture() {
    std::vector<TvSoftwareTexture*> unheld;
    {
        std::lock_guard lock(m_core->mutex);
        // Entries still in use move to the front in their old order: counts of 1, 3, 1, 2 keep the
        // 3 and the 2 and drop both 1s. A count of 1 cannot rise meanwhile, as the only reference
        // is the cache's and lookups need this lock.
        auto held = std::stable_partition(m_cache.begin(), m_cache.end(), [](const Cached& entry) {
            return entry.texture->referenceCount() > 1;
        });
        // The pointers are collected before the erase, which would otherwise lose the last
        // references to them.
        for (auto it = held; it != m_cache.end(); ++it) {
            unheld.push_back(it->texture);
        }
        m_cache.erase(held, m_cache.end());
    }
    // Released after the lock is dropped; each destructor takes it again for its own texture.
    for (TvSoftwareTexture* texture : unheld) {
        texture->release();
    }
}

void TvSoftwareTextureManager::cleanTexture(const std::u16string& name) {
    const std::u16string key = textureCacheKey(name);
    TvSoftwareTexture* unheld = nullptr;
    {
        std::lock_guard lock(m_core->mutex);
        auto it = std::find_if(m_cache.begin(), m_cache.end(),
                               [&](const Cached& entry) { return entry.key == key; });
        // A texture somebody still holds stays cached, and an unknown name is ignored.
        if (it != m_cache.end() && it->texture->referenceCount() == 1) {
            unheld = it->texture;
            m_cache.erase(it);
        }
    }
    if (unheld) {
        unheld->release();
    }
}

size_t TvSoftwareTextureManager::getTextureCount() const {
    std::lock_guard lock(m_core->mutex);
    // Counts cached textures only, including those held by nobody but the cache.
    return m_cache.size();
}

void TvSoftwareTextureManager::releaseAll() {
    std::vector<Cached> cache;
    {
        std::lock_guard lock(m_core->mutex);
        // Swapping the list out empties the cache in one step, so a second call, such as the
        // destructor's, finds nothing to release. Textures held elsewhere live on but are no
        // longer found by name, so the next request for one loads it anew.
        cache.swap(m_cache);
    }
    for (auto& entry : cache) {
        entry.texture->release();
    }
}

} // namespace Tavrin::Graphics
