#pragma once

#include "platform/audio/Mixer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace Tavrin::Platform::Audio {

// A sound device that plays nowhere. Once open, a thread of its own mixes one buffer every
// buffer's length of time and drops it, as SDL's dummy sound driver does: the voice callbacks
// run on that thread, so a program run without devices keeps its sounds ending, its music
// streaming and its movies' sound clock as it would with a sound card.
class PacedAudioOutput final : public AudioOutput {
public:
    static constexpr uint32_t kRate = 48000;
    static constexpr uint16_t kChannels = 2;
    static constexpr uint32_t kBufferFrames = 1024;

    ~PacedAudioOutput() override;

    bool open(Mixer* mixer, uint32_t& rate, uint16_t& channels) override;
    void close() override;

    // Headless voice engines created after this call, while no virtual output is installed, mix
    // into a fresh paced output (true) or have no device (false, the default).
    static void useForHeadlessEngines(bool use);
    static bool usedForHeadlessEngines();

private:
    void run(Mixer* mixer);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;         // guarded by m_mutex
    std::vector<float> m_buffer; // the thread's, while it runs
    std::thread m_thread;
};

} // namespace Tavrin::Platform::Audio
