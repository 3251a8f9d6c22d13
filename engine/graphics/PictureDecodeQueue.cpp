#include "engine/graphics/PictureDecodeQueue.h"

#include "platform/IdleThread.h"
#include "platform/NativeThread.h"
#include "platform/ThreadId.h"

#include <algorithm>
#include <thread>

namespace Tavrin::Graphics {

void TvPendingPicture::decodeIfQueued() {
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Queued) {
            return;
        }
        m_state = State::Decoding;
    }
    decode();
}

void TvPendingPicture::decode() {
    std::string error;
    std::unique_ptr<Platform::DecodedImage> image =
        Platform::decodeImageForUpload(m_bytes.data(), m_bytes.size(), &error);
    if (image) {
        // Converted here, on the decoding thread: the waiting one only takes the memory.
        const int width = image->width(), height = image->height();
        Platform::PixelBlock pixels = image->takePixels();
        if (!pixels.empty()) {
            image = Platform::imageFromPixels(std::move(pixels), width, height);
        }
    }
    std::lock_guard lock(m_mutex);
    m_image = std::move(image);
    m_error = std::move(error);
    m_bytes = {};
    m_state = State::Decoded;
    m_decoded.notify_all();
}

std::unique_ptr<Platform::DecodedImage> TvPendingPicture::take(std::string* error) {
    std::unique_lock lock(m_mutex);
    if (m_state == State::Queued) {
        m_state = State::Decoding;
        lock.unlock();
        decode();
        lock.lock();
    }
    m_decoded.wait(lock, [this] { return m_state == State::Decoded; });
    if (!m_image && error) {
        *error = m_error.empty() ? "the picture was taken before" : m_error;
    }
    return std::move(m_image);
}

bool TvPendingPicture::isDecoded() const {
    std::lock_guard lock(m_mutex);
    return m_state == State::Decoded;
}

bool TvPendingPicture::isDecoding() const {
    std::lock_guard lock(m_mutex);
    return m_state == State::Decoding;
}

TvPictureDecodeQueue::TvPictureDecodeQueue(unsigned workers)
    : m_maxWorkers(std::max(1u, workers)), m_shared(std::make_shared<Shared>()) {}

TvPictureDecodeQueue::~TvPictureDecodeQueue() {
    std::vector<std::unique_ptr<Platform::NativeThread>> workers;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
        m_shared->queue.clear();
        workers = std::move(m_workers);
    }
    m_shared->wake.notify_all();
    // Not joined: a worker holds only the shared part and its own picture, and ends by itself.
    workers.clear();
}

unsigned TvPictureDecodeQueue::defaultWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
}

std::shared_ptr<TvPendingPicture> TvPictureDecodeQueue::decode(std::vector<uint8_t> bytes) {
    auto picture = std::make_shared<TvPendingPicture>(std::move(bytes));
    enqueue(picture);
    return picture;
}

void TvPictureDecodeQueue::enqueue(const std::shared_ptr<TvPendingPicture>& picture) {
    if (!picture || picture->isDecoded() || picture->isDecoding()) {
        return;
    }
    std::lock_guard lock(m_shared->mutex);
    // One more worker while more pictures wait than workers are free, up to the limit.
    if (m_workers.size() < m_maxWorkers && m_shared->queue.size() + 1 > m_shared->idle) {
        auto worker = Platform::NativeThread::start(Platform::allocateThreadId(),
                                                    [shared = m_shared] { work(shared); });
        if (worker) {
            m_workers.push_back(std::move(worker));
        }
    }
    if (!m_workers.empty()) {
        m_shared->queue.push_back(picture);
        m_shared->wake.notify_one();
    }
}

void TvPictureDecodeQueue::work(const std::shared_ptr<Shared>& shared) {
    // Pictures are decoded ahead of their first draw with the smallest share of the processor:
    // on one core the start-up and the frames run first, and a picture wanted before a worker
    // got to it is decoded by the thread that wants it.
    Platform::runCurrentThreadWhenIdle();
    std::unique_lock lock(shared->mutex);
    for (;;) {
        ++shared->idle;
        shared->wake.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
        --shared->idle;
        if (shared->stopping) {
            return;
        }
        std::shared_ptr<TvPendingPicture> picture = std::move(shared->queue.front());
        shared->queue.pop_front();
        lock.unlock();
        picture->decodeIfQueued();
        picture.reset();
        lock.lock();
    }
}

} // namespace Tavrin::Graphics
