/*
 * Lets the caller of pump drive the mixing on its own thread. open stores the mixer, and pump uses
 * it under the same mutex that close takes, so close waits for a running pump and no later pump
 * reaches the old mixer. A separate mutex guards the one installed output.
 */
#include "platform/headless/audio/VirtualAudioOutput.h"

#include "platform/audio/AudioOutputs.h"

namespace Tavrin::Platform::Audio {

namespace {
std::mutex g_installMutex;
std::shared_ptr<VirtualAudioOutput> g_installed;
} // namespace

VirtualAudioOutput::VirtualAudioOutput(uint32_t sampleRate, uint16_t channels)
    : m_rate(sampleRate), m_channels(channels) {}

void VirtualAudioOutput::install(std::shared_ptr<VirtualAudioOutput> output) {
    std::lock_guard lock(g_installMutex);
    g_installed = std::move(output);
}

std::shared_ptr<AudioOutput> installedVirtualOutput() {
    std::lock_guard lock(g_installMutex);
    return g_installed;
}

std::vector<float> VirtualAudioOutput::pump(uint32_t frames) {
    // Two channels and 480 frames make 960 floats, zeroed so that they are silence without a
    // mixer.
    std::vector<float> out(static_cast<size_t>(frames) * m_channels, 0.0f);
    std::lock_guard lock(m_mutex);
    if (m_mixer != nullptr) {
        m_mixer->mix(out.data(), frames);
    }
    return out;
}

bool VirtualAudioOutput::isOpen() const {
    std::lock_guard lock(m_mutex);
    return m_mixer != nullptr;
}

bool VirtualAudioOutput::open(Mixer* mixer, uint32_t& rate, uint16_t& channels) {
    std::lock_guard lock(m_mutex);
    // A refusal leaves rate and channels as they were.
    if (m_mixer != nullptr || m_channels == 0 || m_rate == 0) {
        return false;
    }
    m_mixer = mixer;
    rate = m_rate;
    channels = m_channels;
    return true;
}

void VirtualAudioOutput::close() {
    std::lock_guard lock(m_mutex);
    m_mixer = nullptr;
}

} // namespace Tavrin::Platform::Audio
