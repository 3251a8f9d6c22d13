#pragma once

#include "platform/audio/VoiceEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace Tavrin::Test {

// Tells when, and on which thread, a voice finished its buffer.
struct EndSeen : Platform::Audio::VoiceCallback {
    std::atomic<bool> ended{false};
    std::atomic<std::thread::id> thread{};
    void OnBufferEnd(void*) override {
        thread = std::this_thread::get_id();
        ended = true;
    }
};

// Plays a 50 ms flat sound on a voice of its own and waits up to 5 s for `seen` to hear its
// end; the voice is gone when this returns.
inline void playShortSoundToItsEnd(Platform::Audio::VoiceEngine& engine, EndSeen& seen) {
    using namespace Platform::Audio;
    // Declared before the voice, so that it outlives a voice still playing when the wait ends.
    std::vector<int16_t> samples(1100, 1000);
    auto voice = engine.createSourceVoice(WaveFormat::pcm(22050, 1, 16), &seen);
    ASSERT_NE(voice, nullptr);
    AudioBuffer buffer;
    buffer.audioData = reinterpret_cast<const uint8_t*>(samples.data());
    buffer.audioBytes = static_cast<uint32_t>(samples.size() * 2);
    voice->submitSourceBuffer(buffer);
    voice->start();
    for (int i = 0; i < 500 && !seen.ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace Tavrin::Test
