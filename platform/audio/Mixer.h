#pragma once

// The software mixer behind VoiceEngine. Internal to platform/: the engine reaches it only
// through VoiceEngine, SourceVoice and MasteringVoice.

#include "platform/audio/VoiceEngine.h"

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace Tavrin::Platform::Audio {

class Mixer;

// Where the mix goes. `open` starts calling `Mixer::mix` from the output's own thread (or,
// for the virtual output, from whoever pumps it); `close` returns only once no mix call runs
// any more. Neither is called with a mixer lock held.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // False when there is no device. On success `rate` and `channels` give the mix format.
    virtual bool open(Mixer* mixer, uint32_t& rate, uint16_t& channels) = 0;
    virtual void close() = 0;
};

inline constexpr uint32_t kMaxQueuedBuffers = 64;

struct VoiceData {
    struct Queued {
        AudioBuffer buffer;
        uint32_t playBegin = 0;
        uint32_t playEnd = 0;
        uint32_t loopBegin = 0;
        uint32_t loopEnd = 0;
        uint32_t loopsLeft = 0;
        bool infinite = false;
        bool started = false;
    };

    WaveFormat format;
    VoiceCallback* callback = nullptr;
    // Everything below is guarded by the mixer's state lock.
    bool running = false;
    bool inert = false;
    float volume = 1.0f;
    double position = 0.0; // frame index inside the front buffer's data
    uint64_t samplesPlayed = 0;
    std::deque<Queued> queue;
};

class Mixer {
public:
    explicit Mixer(std::shared_ptr<AudioOutput> output);
    ~Mixer();

    bool openMaster();
    void closeMaster();
    void setMasterVolume(float volume);
    float getMasterVolume() const;
    uint32_t sampleRate() const;
    uint16_t channels() const;

    bool addVoice(VoiceData* voice);
    void removeVoice(VoiceData* voice);
    VoiceResult start(VoiceData& voice);
    VoiceResult stop(VoiceData& voice);
    VoiceResult flush(VoiceData& voice);
    VoiceResult submit(VoiceData& voice, const AudioBuffer& buffer);
    VoiceState state(const VoiceData& voice) const;
    void setVolume(VoiceData& voice, float volume);
    float getVolume(const VoiceData& voice) const;

    // Renders `frames` frames of interleaved float samples in the output's format, then runs
    // the callbacks of what happened. Called from the output's thread (SDL's callback, a thread
    // of the paced output), which has nobody to hand a failure to: it takes no memory but for
    // its list of what happened, grown once for each voice ahead of its frames, and a voice
    // that finds no room there is left where it stands, silent for this mix, to go on at the
    // next one. Nothing it has played is lost and no end goes unreported; the first such mix
    // says so on stderr.
    void mix(float* out, uint32_t frames) noexcept;

    void shutdown();

    static bool isPlayable(const WaveFormat& format);

private:
    enum class EventKind { BufferStart, BufferEnd, LoopEnd, StreamEnd };
    struct Event {
        VoiceData* voice;
        EventKind kind;
        void* context;
    };

    // A list of events being delivered, on the deliverer's stack: the lists form a chain from
    // the innermost out, so a delivery (nested where a callback flushes) takes no memory.
    struct Delivery {
        std::vector<Event>* events;
        Delivery* outer;
    };

    // Adds `frames` frames of the voice to `out` and its events to `events`, which has room for
    // eventsOfMix of them.
    void mixVoice(VoiceData& voice, float* out, uint32_t frames, std::vector<Event>& events);
    // The most events `frames` frames of the voice can report: its ends and its buffers' starts.
    size_t eventsOfMix(const VoiceData& voice, uint32_t frames) const;
    void deliver(std::vector<Event>& events);
    void flushLocked(VoiceData& voice, std::vector<Event>& events);

    std::shared_ptr<AudioOutput> m_output;
    // Held while callbacks run and while a flush or a removal runs, so a flush or a voice's
    // destruction waits for callbacks already under way. Recursive so callbacks may flush.
    std::recursive_mutex m_callbackMutex;
    // Guards every voice's playing state and the list; never held while callbacks run.
    mutable std::mutex m_stateMutex;
    std::vector<VoiceData*> m_voices;
    std::vector<Event> m_events;      // reused by mix under the callback lock
    Delivery* m_delivering = nullptr; // the innermost list being delivered, under the callback lock
    bool m_saidNoMemory = false;      // under the callback lock
    bool m_hasMaster = false;
    bool m_shutDown = false;
    float m_masterVolume = 1.0f;
    uint32_t m_rate = 0;
    uint16_t m_channels = 0;
};

} // namespace Tavrin::Platform::Audio
