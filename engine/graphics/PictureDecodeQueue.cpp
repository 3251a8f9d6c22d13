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

TvPictureDecodeQueue::TvPictureDecodeQueue(unsigned workers) : m_maxWorkers(std::max(1u, workers)) {}

TvPictureDecodeQueue::~TvPictureDecodeQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (auto& worker : m_workers) {
        worker->join();
    }
}

unsigned TvPictureDecodeQueue::defaultWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
}

std::shared_ptr<TvPendingPicture> TvPictureDecodeQueue::decode(std::vector<uint8_t> bytes) {
    auto picture = std::make_shared<TvPendingPicture>(std::move(bytes));
    std::lock_guard lock(m_mutex);
    // One more worker while more pictures wait than workers are free, up to the limit.
    if (m_workers.size() < m_maxWorkers && m_queue.size() + 1 > m_idle) {
        auto worker = Platform::NativeThread::start(Platform::allocateThreadId(), [this] { work(); });
        if (worker) {
            m_workers.push_back(std::move(worker));
        }
    }
    if (!m_workers.empty()) {
        m_queue.push_back(picture);
        m_wake.notify_one();
    }
    return picture;
}

void TvPictureDecodeQueue::work() {
    // Pictures are decoded ahead of their first draw with the smallest share of the processor:
    // on one core the start-up and the frames run first, and a picture wanted before a worker
    // got to it is decoded by the thread that wants it.
    Platform::runCurrentThreadWhenIdle();
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        --m_idle;
        if (m_stopping) {
            return;
        }
        std::shared_ptr<TvPendingPicture> picture = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        picture->decodeIfQueued();
        picture.reset();
        lock.lock();
    }
}

} // namespace Tavrin::Graphics
