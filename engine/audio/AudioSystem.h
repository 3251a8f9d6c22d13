#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/thread/Singleton.h"

#include <memory>

namespace Tavrin::AudioSystem {

// The process-wide audio service: owns one device, the voice-engine device when the sound
// output starts, else the silent null device.
class TvAudioSystem {
public:
    static TvAudioSystem* getInstance() { return System::singleton<TvAudioSystem>::getInstance(); }

    TvAudioSystem() = default;
    virtual ~TvAudioSystem();
    TvAudioSystem(const TvAudioSystem&) = delete;
    TvAudioSystem& operator=(const TvAudioSystem&) = delete;

    // The master volume the device starts with (the settings' volume; the engine cannot
    // read the game's settings itself). Takes effect at the next `initialize`.
    void setStartupMasterVolume(float volume) { m_startupVolume = volume; }

    // Installs a device when none exists; always 0.
    int32_t initialize();
    void update(float seconds);
    void terminate();
    std::shared_ptr<ITavrinAudioDevice> getDevice() { return m_device; }

private:
    std::shared_ptr<ITavrinAudioDevice> m_device;
    float m_startupVolume = 1.0f;
};

} // namespace Tavrin::AudioSystem
