/*
 * Picks the output device, passes the regular update on to it and shuts it down; with no device
 * installed, update and terminate do nothing.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/xaudio2/XAudio2Device.h"
#include "engine/system/DebugOutput.h"

namespace Tavrin::AudioSystem {

TvAudioSystem::~TvAudioSystem() {
    terminate();
}

int32_t TvAudioSystem::initialize() {
    if (m_device) {
        return 0;
    }
    auto device = std::make_shared<XAudio2::XAudio2Device>(m_startupVolume);
    if (device->initialize()) {
        // Stored only after it has started, so getDevice never gives out one that failed to start.
        m_device = device;
    } else {
        Utility::debugPrint(u"audio output not available: sounds are silent\n");
        m_device = std::make_shared<TvNullAudioDevice>();
    }
    return 0;
}

void TvAudioSystem::update(float seconds) {
    if (m_device) {
        m_device->update(seconds);
    }
}

// Dropping the device lets a later initialize install one again.
void TvAudioSystem::terminate() {
    if (m_device) {
        m_device->terminate();
        m_device.reset();
    }
}

} // namespace Tavrin::AudioSystem
