#pragma once

#include "platform/audio/Mixer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Tavrin::Platform::Audio {

// An output device that exists only in memory: nothing is mixed until somebody pumps it, and
// the pumping thread then acts as the mixer thread (the voice callbacks run on it). One
// engine at a time can have it open.
class VirtualAudioOutput final : public AudioOutput {
public:
    explicit VirtualAudioOutput(uint32_t sampleRate = 48000, uint16_t channels = 2);

    // Headless voice engines created after this call mix into `output`; null puts the null
    // output (no device) back.
    static void install(std::shared_ptr<VirtualAudioOutput> output);

    // Mixes the next `frames` frames and returns them interleaved (floats in -1..1). Silence
    // while no engine has the output open.
    std::vector<float> pump(uint32_t frames);
    bool isOpen() const;
    uint32_t sampleRate() const { return m_rate; }
    uint16_t channels() const { return m_channels; }

    bool open(Mixer* mixer, uint32_t& rate, uint16_t& channels) override;
    void close() override;

private:
    const uint32_t m_rate;
    const uint16_t m_channels;
    mutable std::mutex m_mutex; // held while a pump mixes
    Mixer* m_mixer = nullptr;
};

} // namespace Tavrin::Platform::Audio
