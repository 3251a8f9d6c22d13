#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/xaudio2/WaveContainer.h"
#include "engine/thread/CriticalSection.h"
#include "platform/audio/VoiceEngine.h"

#include <list>
#include <map>
#include <memory>

namespace Tavrin::AudioSystem::XAudio2 {

class XAudio2Source;

// The device on the platform's voice engine. Create it through std::make_shared: its
// sources keep a weak reference to it, so a source that outlives the device is still
// destroyed safely.
class XAudio2Device : public ITavrinAudioDevice, public std::enable_shared_from_this<XAudio2Device> {
public:
    explicit XAudio2Device(float startupMasterVolume = 1.0f);
    ~XAudio2Device() override;
    XAudio2Device(const XAudio2Device&) = delete;
    XAudio2Device& operator=(const XAudio2Device&) = delete;

    bool initialize() override;
    void terminate() override;
    void update(float seconds) override;
    std::shared_ptr<ITavrinAudioSource> createAudioSource(const std::u16string& name,
                                                          AudioStreamReader reader, int32_t kind,
                                                          float startSeconds) override;
    std::shared_ptr<ITavrinAudioSource> createNullAudioSource(const std::u16string& name,
                                                              int32_t kind) override;
    void setPreparedWaves(std::shared_ptr<TvPreparedEntries> waves) override;
    void clearCache() override;
    void cleanUpCache() override;
    bool isCached(const std::u16string& name) override;
    void uncache(const std::u16string& name) override;
    void stopAll() override;
    void setMasterVolume(float volume) override;
    float getMasterVolume() override;
    void setMute(bool mute) override;
    bool isMute() override;

    // The voice engine, for players that feed voices of their own (movie sound); null before
    // `initialize` and after `terminate`.
    std::shared_ptr<Platform::Audio::VoiceEngine> getEngine() {
        Thread::TvCriticalLock lock(m_lock);
        return m_engine;
    }

    // Called by the sources themselves.
    void addSource(XAudio2Source* source);
    void removeSource(XAudio2Source* source);

private:
    std::shared_ptr<ITavrinAudioSource> createWaveSource(const std::u16string& name,
                                                         IO::StreamIO::ITavrinStreamReader& reader);
    // The same from the whole file read ahead; its data stays in `bytes`.
    std::shared_ptr<ITavrinAudioSource> createWaveSource(const std::u16string& name,
                                                         std::shared_ptr<std::vector<uint8_t>> bytes);

    Thread::TvCriticalSection m_lock;
    std::shared_ptr<Platform::Audio::VoiceEngine> m_engine;
    std::unique_ptr<Platform::Audio::MasteringVoice> m_master;
    std::list<XAudio2Source*> m_sources;
    std::map<std::u16string, std::shared_ptr<WaveContainer>> m_bank;
    std::shared_ptr<TvPreparedEntries> m_preparedWaves;
    float m_volume;
    bool m_muted = false;
};

} // namespace Tavrin::AudioSystem::XAudio2
