#pragma once

#include "engine/audio/vorbis/VorbisDecoder.h"
#include "engine/audio/xaudio2/XAudio2Source.h"
#include "engine/thread/Event.h"
#include "engine/thread/Thread.h"

#include <array>
#include <atomic>
#include <mutex>

namespace Tavrin::AudioSystem::XAudio2 {

// Ogg Vorbis music decoded on its own streaming thread into 16 slots of 64 KB, 14 of them
// kept queued while it plays. At the end of the stream it continues at the loop start.
class XAudio2SourceVorbis : public XAudio2Source, public Thread::TvThread {
public:
    static constexpr uint32_t kSlotCount = 16;
    static constexpr uint32_t kSlotSize = 65536;
    static constexpr uint32_t kQueuedTarget = 14;

    XAudio2SourceVorbis(const std::shared_ptr<XAudio2Device>& device,
                        std::shared_ptr<Platform::Audio::VoiceEngine> engine);
    ~XAudio2SourceVorbis() override;

    // Both bases have an `update` and a `stop`: the source's take seconds, the thread's none.
    using Thread::TvThread::stop;
    using Thread::TvThread::update;
    using XAudio2Source::update;

    // Opens the stream at `startSeconds` and starts the (suspended) streaming thread.
    bool open(const std::u16string& name, std::shared_ptr<IO::StreamIO::ITavrinStreamReader> reader,
              float startSeconds);

    // False, and nothing plays, once `stop(0)` has closed the stream: create a new source
    // to play the music again.
    bool play(float fadeInSeconds) override;
    bool playNew() override;
    bool stop(float fadeOutSeconds) override;
    // Once `stop(0)` has closed the stream there is nothing to resume: the status stays stopped.
    void replay() override;

    void OnBufferEnd(void* context) override;

    // The streaming thread's body.
    void run() override;

    const Vorbis::VorbisDecoder& decoder() const { return m_decoder; }

private:
    struct Slot {
        WaveContainer wave;
        Platform::Audio::AudioBuffer buffer;
    };

    // One refill pass under the pass lock. True when the stream has to stop; the caller does
    // that after the lock is released, so a stop never waits on the streaming thread while
    // holding the lock that thread may need.
    bool fill();
    bool startPlaying(float fadeInSeconds);
    // stop(0); `resetFade` false when the streaming thread stops the stream itself.
    void stopNow(bool resetFade);

    Vorbis::VorbisDecoder m_decoder;
    std::array<Slot, kSlotCount> m_slots;
    uint32_t m_nextSlot = 0;
    Thread::TvEvent m_bufferEnd;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_stopAcknowledged{false};
    std::mutex m_passLock; // one refill pass at a time; also guards the decoder
};

} // namespace Tavrin::AudioSystem::XAudio2
