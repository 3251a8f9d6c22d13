#pragma once

#include "platform/graphics/Image.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tavrin::Platform {
class NativeThread;
}

namespace Tavrin::Graphics {

// A picture being decoded off the thread that asked for it. Whoever needs it first waits in
// `take`; a picture no worker has started yet is then decoded by the waiting thread itself, so
// a wait never depends on a free worker. Decoding takes no lock but the picture's own, so a
// thread may wait while it holds the renderer's lock.
class TvPendingPicture {
public:
    explicit TvPendingPicture(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    TvPendingPicture(const TvPendingPicture&) = delete;
    TvPendingPicture& operator=(const TvPendingPicture&) = delete;

    // Decodes the picture unless a worker has started it (a worker's call).
    void decodeIfQueued();
    // The decoded picture, in 0xAARRGGBB already, once; null when it could not be decoded
    // (`error` then says why) or was taken before. Waits for a worker that is decoding it.
    std::unique_ptr<Platform::DecodedImage> take(std::string* error = nullptr);
    bool isDecoded() const;
    // A worker or a taker is decoding it now.
    bool isDecoding() const;

private:
    enum class State { Queued, Decoding, Decoded };
    void decode();

    mutable std::mutex m_mutex;
    std::condition_variable m_decoded;
    State m_state = State::Queued;
    std::vector<uint8_t> m_bytes;
    std::unique_ptr<Platform::DecodedImage> m_image;
    std::string m_error;
};

// Worker threads that decode pictures while their caller goes on, with the smallest share of
// the processor: the start-up and the first frames decode only the pictures they draw, the rest is
// decoded beside the running game. The workers start with the first picture.
// Destroying the queue does not wait for them: a worker ends after the picture it is decoding,
// which on a busy machine, with its small share, can take seconds that a closing game must
// not spend. A picture still queued then is decoded by whoever takes it.
class TvPictureDecodeQueue {
public:
    explicit TvPictureDecodeQueue(unsigned workers);
    ~TvPictureDecodeQueue();
    TvPictureDecodeQueue(const TvPictureDecodeQueue&) = delete;
    TvPictureDecodeQueue& operator=(const TvPictureDecodeQueue&) = delete;

    // Queues the file's bytes for decoding. When no worker can be started the picture waits
    // for its first `take`, which decodes it.
    std::shared_ptr<TvPendingPicture> decode(std::vector<uint8_t> bytes);
    // Queues a picture made elsewhere (read ahead of its texture), unless it is decoded or
    // being decoded already.
    void enqueue(const std::shared_ptr<TvPendingPicture>& picture);

    // Workers for this processor: the cores but one, at least one and at most four.
    static unsigned defaultWorkers();

private:
    // What the workers share with the queue; a worker keeps it alive past the queue's end.
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::shared_ptr<TvPendingPicture>> queue;
        bool stopping = false;
        size_t idle = 0; // workers waiting for a picture
    };
    static void work(const std::shared_ptr<Shared>& shared);

    const unsigned m_maxWorkers;
    const std::shared_ptr<Shared> m_shared;
    std::vector<std::unique_ptr<Platform::NativeThread>> m_workers; // guarded by m_shared->mutex
};

} // namespace Tavrin::Graphics
