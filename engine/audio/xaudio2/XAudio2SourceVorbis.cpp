#include "engine/audio/xaudio2/XAudio2SourceVorbis.h"

#include "engine/audio/xaudio2/XAudio2Device.h"
#include "platform/Clock.h"

namespace Tavrin::AudioSystem::XAudio2 {

XAudio2SourceVorbis::XAudio2SourceVorbis(const std::shared_ptr<XAudio2Device>& device,
                                         std::shared_ptr<Platform::Audio::VoiceEngine> engine)
    : XAudio2Source(device, std::move(engine), kAudioSourceVorbis) {}

XAudio2SourceVorbis::~XAudio2SourceVorbis() {
    // Out of the device's list first, so nothing reaches this half-destroyed source.
    if (auto device = m_device.lock()) {
        device->removeSource(this);
    }
    stop(0.0f);
    // The voice reads the slots: it goes before they do.
    m_voice.reset();
}

bool XAudio2SourceVorbis::open(const std::u16string& name,
                               std::shared_ptr<IO::StreamIO::ITavrinStreamReader> reader,
                               float startSeconds) {
    {
        std::lock_guard pass(m_passLock);
        if (!m_decoder.open(name, std::move(reader))) {
            m_decoder.close();
            return false;
        }
        if (!createVoice(m_decoder.getFormat())) {
            m_decoder.close();
            return false;
        }
        for (Slot& slot : m_slots) {
            if (!slot.wave.allocate(kSlotSize)) {
                m_decoder.close();
                return false;
            }
            slot.wave.format = m_decoder.getFormat();
            slot.buffer = {};
            slot.buffer.flags = Platform::Audio::kEndOfStream;
            slot.buffer.audioData = slot.wave.data.get();
            slot.buffer.audioBytes = 0;
            slot.buffer.loopCount = 0;
            slot.buffer.context = static_cast<XAudio2Source*>(this);
        }
        m_nextSlot = 0;
        m_decoder.seek(startSeconds); // the result is not used: a bad start plays from where it is
    }
    m_voice->start();
    m_bufferEnd.reset();
    suspend(0);
    if (failed(start())) {
        std::lock_guard pass(m_passLock);
        m_decoder.close();
        return false;
    }
    return true;
}

bool XAudio2SourceVorbis::fill() {
    std::lock_guard pass(m_passLock);
    if (!m_decoder.isOpen() || !m_voice) {
        return false;
    }
    bool seekedWithoutData = false;
    for (;;) {
        // A stop(0) under way has flushed the voice and waits for this thread to end: the
        // pass ends here instead of queuing the stream ahead again.
        if (m_stopping.load(std::memory_order_acquire)) {
            return false;
        }
        // A pass tops the queue up and no further: the slots beyond it may still be queued
        // (a play while playing, or a wake-up with nothing ended), and decoding into one
        // would overwrite music the voice has not played yet.
        if (m_voice->getState().buffersQueued >= kQueuedTarget) {
            return false;
        }
        Slot& slot = m_slots[m_nextSlot];
        uint32_t decoded = 0;
        if (!m_decoder.read(slot.wave.data.get(), kSlotSize, 0, &decoded)) {
            return false;
        }
        if (decoded == 0) {
            // A pass never loops without decoding something.
            if (seekedWithoutData || !m_decoder.seek(m_decoder.getLoopStart())) {
                return true;
            }
            seekedWithoutData = true;
            continue;
        }
        seekedWithoutData = false;
        if (m_decoder.isEndOfStream() && !m_decoder.seek(m_decoder.getLoopStart())) {
            return true;
        }
        slot.buffer.audioBytes = decoded;
        if (m_stopping.load(std::memory_order_acquire)) {
            return false;
        }
        if (m_voice->submitSourceBuffer(slot.buffer) != Platform::Audio::VoiceResult::Ok) {
            return true;
        }
        m_nextSlot = (m_nextSlot + 1) % kSlotCount;
    }
}

void XAudio2SourceVorbis::run() {
    while (update()) {
        if (getStatus() == kAudioStatusPlaying && fill()) {
            // The fade belongs to the game thread; a stream that stopped itself stays
            // stopped, so its fade never runs again.
            stopNow(false);
        }
        suspend(0);
    }
}

void XAudio2SourceVorbis::OnBufferEnd(void*) {
    if (m_stopping.load(std::memory_order_acquire)) {
        m_stopAcknowledged.store(true, std::memory_order_release);
        return;
    }
    m_bufferEnd.set();
    resume();
}

bool XAudio2SourceVorbis::startPlaying(float fadeInSeconds) {
    {
        std::lock_guard pass(m_passLock);
        if (!m_decoder.isOpen()) {
            return false;
        }
    }
    m_stopping.store(false, std::memory_order_release);
    m_stopAcknowledged.store(false, std::memory_order_release);
    if (fill()) {
        stop(0.0f);
        return false;
    }
    resume();
    if (m_voice) {
        m_voice->start();
    }
    {
        // A stream the streaming thread has just stopped stays stopped: the status and the
        // decoder change together under the pass lock.
        std::lock_guard pass(m_passLock);
        if (!m_decoder.isOpen()) {
            return false;
        }
        setStatus(kAudioStatusPlaying);
    }
    beginFadeIn(fadeInSeconds);
    return true;
}

bool XAudio2SourceVorbis::play(float fadeInSeconds) {
    return startPlaying(fadeInSeconds);
}

bool XAudio2SourceVorbis::playNew() {
    // The stream is not rewound: it plays on from where it stands.
    return startPlaying(0.0f);
}

bool XAudio2SourceVorbis::stop(float fadeOutSeconds) {
    if (fadeOutSeconds != 0.0f) {
        if (getStatus() != kAudioStatusStopped) {
            beginFadeOut(fadeOutSeconds);
        }
        return false;
    }
    stopNow(true);
    return true;
}

void XAudio2SourceVorbis::replay() {
    // The status and the decoder change together under the pass lock, as in play: a stream
    // closed by stop(0) (or by its own failed refill) stays stopped.
    std::lock_guard pass(m_passLock);
    if (m_decoder.isOpen()) {
        XAudio2Source::replay();
    } else {
        setStatus(kAudioStatusStopped); // also after a pause that came after the stop
    }
}

void XAudio2SourceVorbis::stopNow(bool resetFade) {
    m_stopping.store(true, std::memory_order_release);
    if (m_voice) {
        m_voice->stop();
        m_voice->flushSourceBuffers();
        // Flushed buffers report their end before the flush returns; the bounded wait only
        // covers a voice that still holds buffers, and never blocks for long.
        for (int i = 0; i < 10 && m_voice->getState().buffersQueued > 0 &&
                        !m_stopAcknowledged.load(std::memory_order_acquire);
             ++i) {
            Platform::sleep(1);
        }
    }
    setStatus(kAudioStatusStopped);
    if (resetFade) {
        clearFade();
    }
    // From the streaming thread itself this only asks the thread to end.
    Thread::TvThread::stop();
    std::lock_guard pass(m_passLock);
    setStatus(kAudioStatusStopped);
    m_decoder.close();
}

} // namespace Tavrin::AudioSystem::XAudio2
