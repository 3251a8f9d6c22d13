#include "engine/audio/xaudio2/XAudio2Source.h"

#include "engine/audio/xaudio2/XAudio2Device.h"

#include <algorithm>

namespace Tavrin::AudioSystem::XAudio2 {

using Platform::Audio::kEndOfStream;
using Platform::Audio::kLoopInfinite;
using Platform::Audio::kMaxLoopCount;

XAudio2Source::XAudio2Source(const std::shared_ptr<XAudio2Device>& device,
                             std::shared_ptr<Platform::Audio::VoiceEngine> engine, uint32_t kind)
    : m_device(device), m_engine(std::move(engine)), m_kind(kind) {
    if (device) {
        device->addSource(this);
    }
}

XAudio2Source::~XAudio2Source() {
    // Out of the device's list first, so the device's update on another thread never reaches
    // a source whose voice is being stopped and freed.
    if (auto device = m_device.lock()) {
        device->removeSource(this);
    }
    XAudio2Source::stop(0.0f);
    m_voice.reset();
    m_wave.reset();
}

bool XAudio2Source::createVoice(const Platform::Audio::WaveFormat& format) {
    if (!m_engine) {
        return false;
    }
    m_voice = m_engine->createSourceVoice(format, this, 4.0f);
    return m_voice != nullptr;
}

bool XAudio2Source::create(std::shared_ptr<WaveContainer> wave) {
    if (!wave || !createVoice(wave->format)) {
        return false;
    }
    m_buffer = {};
    m_buffer.flags = kEndOfStream;
    m_buffer.audioBytes = wave->size;
    m_buffer.audioData = wave->data.get();
    m_buffer.loopCount = 0;
    m_buffer.context = this;
    m_wave = std::move(wave);
    m_voice->start();
    return true;
}

float XAudio2Source::getVolume() const {
    return m_voice ? m_voice->getVolume() : 0.0f;
}

uint32_t XAudio2Source::getQueuedBufferCount() const {
    return m_voice ? m_voice->getState().buffersQueued : 0;
}

void XAudio2Source::clearFade() {
    m_fadeMode = kFadeNone;
    m_fadeElapsed = 0.0f;
    if (m_voice) {
        m_voice->setVolume(1.0f);
    }
}

void XAudio2Source::beginFadeIn(float seconds) {
    if (m_fadeMode == kFadeOut) {
        // Playing again during a fade-out cancels it.
        clearFade();
    }
    if (seconds > 0.0f && m_fadeMode == kFadeNone) {
        m_fadeMode = kFadeIn;
        m_fadeTime = seconds;
        m_fadeElapsed = 0.0f;
        m_fadeFrom = 0.0f;
        if (m_voice) {
            m_voice->setVolume(0.0f);
        }
    }
}

void XAudio2Source::beginFadeOut(float seconds) {
    if (m_fadeMode == kFadeOut) {
        return; // already on its way out
    }
    // A fade-in that still runs turns into the fade-out, from the volume it reached.
    m_fadeFrom = m_voice ? m_voice->getVolume() : 1.0f;
    m_fadeMode = kFadeOut;
    m_fadeTime = seconds;
    m_fadeElapsed = 0.0f;
}

void XAudio2Source::update(float seconds) {
    if (getStatus() == kAudioStatusStopped || m_fadeMode == kFadeNone) {
        return;
    }
    m_fadeElapsed += seconds;
    const float v = m_fadeTime > 0.0f ? std::clamp(m_fadeElapsed / m_fadeTime, 0.0f, 1.0f) : 1.0f;
    const float volume =
        m_fadeMode == kFadeOut ? m_fadeFrom * (1.0f - v) : m_fadeFrom + (1.0f - m_fadeFrom) * v;
    if (m_voice) {
        m_voice->setVolume(volume);
    }
    if (m_fadeElapsed >= m_fadeTime) {
        if (m_fadeMode == kFadeOut) {
            stop(0.0f);
        } else {
            clearFade();
        }
    }
}

bool XAudio2Source::play(float fadeInSeconds) {
    const bool paused = getStatus() == kAudioStatusPaused;
    // The status is set before the sound can start: the end of a sound so short that the
    // mixer finishes it before this returns is then the last word.
    setStatus(kAudioStatusPlaying);
    if (m_voice) {
        if (m_voice->getState().buffersQueued == 0 && !submit()) {
            return true;
        }
        // stop(0) halted the voice: start it again, or the sound would stay silent while
        // reporting that it plays. Only a paused sound waits for replay.
        if (!paused) {
            m_voice->start();
        }
    }
    beginFadeIn(fadeInSeconds);
    return true;
}

bool XAudio2Source::playNew() {
    stop(0.0f);
    setStatus(kAudioStatusPlaying); // before the start, as in play
    if (m_voice && submit()) {
        m_voice->start();
    }
    return true;
}

bool XAudio2Source::submit() {
    // Counted before the voice can end it.
    m_buffersInVoice.fetch_add(1, std::memory_order_acq_rel);
    if (m_voice->submitSourceBuffer(m_buffer) == Platform::Audio::VoiceResult::Ok) {
        return true;
    }
    m_buffersInVoice.fetch_sub(1, std::memory_order_acq_rel);
    // The voice refused the sound (not one whole frame of data, or the voice was left inert
    // by the engine's shutdown): nothing plays, so the sound is over.
    setStatus(kAudioStatusStopped);
    return false;
}

bool XAudio2Source::stop(float fadeOutSeconds) {
    if (fadeOutSeconds != 0.0f) {
        if (getStatus() != kAudioStatusStopped) {
            beginFadeOut(fadeOutSeconds);
        }
        return false;
    }
    if (m_voice) {
        m_voice->stop();
        // The flushed buffer reports its end before this returns, so the status written
        // below is the last word.
        m_voice->flushSourceBuffers();
    }
    setStatus(kAudioStatusStopped);
    // A sound stopped by its fade-out plays at full volume when it is played again.
    clearFade();
    return true;
}

void XAudio2Source::pause() {
    if (m_voice) {
        m_voice->stop();
    }
    setStatus(kAudioStatusPaused);
}

void XAudio2Source::replay() {
    setStatus(kAudioStatusPlaying); // before the start, as in play
    if (m_voice) {
        m_voice->start();
        // Nothing left to resume (the sound ended, or was stopped, before this): no end will
        // come, so it must not report that it plays.
        if (m_voice->getState().buffersQueued == 0) {
            setStatus(kAudioStatusStopped);
        }
    }
}

bool XAudio2Source::setLoopCount(uint32_t count) {
    if (getStatus() != kAudioStatusStopped) {
        return false;
    }
    m_loopCount = count;
    m_buffer.loopCount = count == kAudioLoopInfinite ? kLoopInfinite : std::min(count, kMaxLoopCount);
    return true;
}

void XAudio2Source::OnBufferEnd(void*) {
    uint32_t left = m_buffersInVoice.load(std::memory_order_acquire);
    while (left > 0 && !m_buffersInVoice.compare_exchange_weak(left, left - 1, std::memory_order_acq_rel)) {
    }
    if (left <= 1) {
        setStatus(kAudioStatusStopped);
    }
}

} // namespace Tavrin::AudioSystem::XAudio2
