#pragma once

#include "engine/graphics/GraphicsTypes.h"
#include "platform/graphics/Canvas.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace Tavrin::Graphics {

class TvSoftwareTexture;

// What a renderer shares with its textures: the canvas, the lock that serialises every use
// of it, and the set of live textures. Textures keep the core alive, so a texture released
// after its renderer is gone still finds a (canvas-less) core.
struct TvRendererCore {
    // Every use of the canvas, the textures' device side and the sprite's state. A draw takes it
    // for itself, unless its thread holds it for a locked batch (holdForBatch).
    //
    // Lock order: the per-frame lock comes before this one (a loader thread holds the frame
    // lock while it makes textures; the game thread draws under the frame lock). So this lock
    // is never held while code runs that may take the frame lock again or wait for another
    // thread: script code (a draw callback may let the frame lock go in Lua.sleepThread, yield
    // or require and take it back, or stop a loader and wait for it while the loader waits
    // here), which is why the frame's sprite begin/end, which spans the render queue's script
    // entries, holds nothing. Only a locked batch holds it across draws, and only engine code
    // that draws and calls nothing else opens one. Waiting for a picture still being decoded
    // is allowed here: the decoders take no lock of the renderer.
    std::recursive_mutex mutex;
    // Null after shutdown.
    std::unique_ptr<Platform::Canvas> canvas;
    std::unordered_set<TvSoftwareTexture*> textures;
    TvDeviceState state = TvDeviceState::Ok;
    int32_t minFilter = TvTextureFilters::ePoint;
    int32_t magFilter = TvTextureFilters::ePoint;

    bool linearFilter() const {
        return minFilter >= TvTextureFilters::eLinear || magFilter >= TvTextureFilters::eLinear;
    }

    // A locked batch: the calling thread takes the lock once for a run of draws, which then
    // take none of their own. Batches nest on their thread.
    void holdForBatch() {
        mutex.lock();
        if (batchDepth++ == 0) {
            batchOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        }
    }
    void releaseBatch() {
        if (--batchDepth == 0) {
            batchOwner.store(std::thread::id(), std::memory_order_relaxed);
        }
        mutex.unlock();
    }
    bool batchHeldHere() const {
        return batchOwner.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

private:
    // Written only by the thread that holds the lock; read by any thread to learn whether that
    // is itself (another thread's id never equals its own, whatever it reads).
    std::atomic<std::thread::id> batchOwner;
    int batchDepth = 0; // under the lock
};

// The core's lock for one call, unless the calling thread holds it for a locked batch.
class TvCoreLock {
public:
    explicit TvCoreLock(TvRendererCore& core) : m_core(core.batchHeldHere() ? nullptr : &core) {
        if (m_core) {
            m_core->mutex.lock();
        }
    }
    ~TvCoreLock() {
        if (m_core) {
            m_core->mutex.unlock();
        }
    }
    TvCoreLock(const TvCoreLock&) = delete;
    TvCoreLock& operator=(const TvCoreLock&) = delete;

private:
    TvRendererCore* m_core;
};

} // namespace Tavrin::Graphics
