#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/audio/xaudio2/WaveContainer.h"
#include "platform/audio/VoiceEngine.h"

#include <atomic>
#include <memory>

namespace Tavrin::AudioSystem::XAudio2 {

class XAudio2Device;

// A PCM sound held whole in memory, played by one source voice. Its status is written by
// the voice's end callback on the mixer thread and read on the game thread.
class XAudio2Source : public ITavrinAudioSource, public Platform::Audio::VoiceCallback {
public:
    XAudio2Source(const std::shared_ptr<XAudio2Device>& device,
                  std::shared_ptr<Platform::Audio::VoiceEngine> engine, uint32_t kind);
    ~XAudio2Source() override;
    XAudio2Source(const XAudio2Source&) = delete;
    XAudio2Source& operator=(const XAudio2Source&) = delete;

    // Creates the voice for the wave and starts it; false when no voice can be had.
    bool create(std::shared_ptr<WaveContainer> wave);

    bool isNull() override { return false; }
    uint32_t getType() override { return m_kind; }
    int32_t getStatus() override { return m_status.load(std::memory_order_acquire); }
    void update(float seconds) override;
    bool play(float fadeInSeconds) override;
    bool playNew() override;
    bool stop(float fadeOutSeconds) override;
    void pause() override;
    void replay() override;
    bool setLoopCount(uint32_t count) override;
    uint32_t getLoopCount() override { return m_loopCount; }

    void OnBufferEnd(void* context) override;

    // The voice's volume as the fades set it, and the buffers it holds (for diagnostics).
    float getVolume() const;
    uint32_t getQueuedBufferCount() const;

protected:
    enum FadeMode : int32_t { kFadeNone = 0, kFadeOut = 1, kFadeIn = 2 };

    bool createVoice(const Platform::Audio::WaveFormat& format);
    // Queues the sound on the voice; false, with the status stopped, when the voice refuses it.
    bool submit();
    // Starts a fade-in unless one runs; a running fade-out is cancelled first.
    void beginFadeIn(float seconds);
    // Starts a fade-out from the current volume unless one runs (a fade-in turns into it).
    void beginFadeOut(float seconds);
    // Ends any fade and puts the volume back to full.
    void clearFade();
    void setStatus(int32_t status) { m_status.store(status, std::memory_order_release); }

    std::weak_ptr<XAudio2Device> m_device;
    std::shared_ptr<Platform::Audio::VoiceEngine> m_engine;
    std::unique_ptr<Platform::Audio::SourceVoice> m_voice;
    std::shared_ptr<WaveContainer> m_wave;
    Platform::Audio::AudioBuffer m_buffer;
    uint32_t m_kind;
    std::atomic<int32_t> m_status{kAudioStatusStopped};
    // Buffers submitted by `submit` whose end has not been reported yet. Only the end of the
    // last of them stops the sound: an end the mixer reports late, after a play has queued the
    // sound again, is not the end of what now plays.
    std::atomic<uint32_t> m_buffersInVoice{0};
    uint32_t m_loopCount = 0;
    int32_t m_fadeMode = kFadeNone;
    float m_fadeTime = 0.0f;
    float m_fadeElapsed = 0.0f;
    float m_fadeFrom = 1.0f; // the volume the running fade started from
};

} // namespace Tavrin::AudioSystem::XAudio2
