#include "platform/headless/audio/PacedAudioOutput.h"

#include <atomic>

namespace Tavrin::Platform::Audio {

namespace {
std::atomic<bool> g_useForHeadless{false};
}

void PacedAudioOutput::useForHeadlessEngines(bool use) {
    g_useForHeadless.store(use);
}

bool PacedAudioOutput::usedForHeadlessEngines() {
    return g_useForHeadless.load();
}

PacedAudioOutput::~PacedAudioOutput() {
    close();
}

bool PacedAudioOutput::open(Mixer* mixer, uint32_t& rate, uint16_t& channels) {
    if (m_thread.joinable() || mixer == nullptr) {
        return false;
    }
    // The thread's buffer is made here, where a failure reaches the opener: the thread itself
    // has nobody to hand one to.
    m_buffer.assign(static_cast<size_t>(kBufferFrames) * kChannels, 0.0f);
    m_stop = false;
    rate = kRate;
    channels = kChannels;
    m_thread = std::thread([this, mixer] { run(mixer); });
    return true;
}

void PacedAudioOutput::close() {
    if (!m_thread.joinable()) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void PacedAudioOutput::run(Mixer* mixer) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(kBufferFrames) / static_cast<double>(kRate)));
    auto next = Clock::now();
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        lock.unlock();
        mixer->mix(m_buffer.data(), kBufferFrames);
        lock.lock();
        next += period;
        // A thread that fell behind (a busy machine) goes on from now, as a device would, rather
        // than mixing the missed buffers in a burst.
        if (Clock::now() > next + period) {
            next = Clock::now();
        }
        m_wake.wait_until(lock, next, [this] { return m_stop; });
    }
}

} // namespace Tavrin::Platform::Audio
