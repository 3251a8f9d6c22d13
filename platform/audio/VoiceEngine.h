#pragma once

#include <cstdint>
#include <memory>

namespace Tavrin::Platform::Audio {

inline constexpr uint16_t kFormatPcm = 1;
// Buffer flag: the last buffer of a stream (reported through OnStreamEnd after its end).
inline constexpr uint32_t kEndOfStream = 0x40;
// Loop counts: 0 plays a buffer once, n plays it n + 1 times; kLoopInfinite loops for ever.
inline constexpr uint32_t kMaxLoopCount = 254;
inline constexpr uint32_t kLoopInfinite = 255;

// Describes PCM data: tag 1, 8-bit (unsigned) or 16-bit (signed, little-endian) samples,
// 1 to 8 interleaved channels, 1,000 to 200,000 frames per second.
struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;

    static WaveFormat pcm(uint32_t rate, uint16_t channels, uint16_t bits) {
        WaveFormat f;
        f.formatTag = kFormatPcm;
        f.channels = channels;
        f.samplesPerSec = rate;
        f.bitsPerSample = bits;
        f.blockAlign = static_cast<uint16_t>(bits / 8 * channels);
        f.avgBytesPerSec = f.blockAlign * rate;
        return f;
    }
};

// One piece of audio handed to a source voice. The voice reads `audioData` while the buffer
// is queued and does not copy it: the submitter keeps the bytes alive until OnBufferEnd.
// Positions and lengths are in frames; a length of 0 means "to the end".
struct AudioBuffer {
    uint32_t flags = 0;
    uint32_t audioBytes = 0;
    const uint8_t* audioData = nullptr;
    uint32_t playBegin = 0;
    uint32_t playLength = 0;
    uint32_t loopBegin = 0;
    uint32_t loopLength = 0;
    // 0..254 repeats of the loop region, or kLoopInfinite. Larger values are clamped to 254.
    uint32_t loopCount = 0;
    void* context = nullptr;
};

struct VoiceState {
    uint32_t buffersQueued = 0; // including the one that plays
    uint64_t samplesPlayed = 0; // frames consumed since the voice was created
};

// Notifications of a source voice. They run on the mixer thread (SDL's audio callback
// thread, or the thread that pumps a virtual output), except the ends reported by
// `flushSourceBuffers`, which run on the flushing thread before it returns. No lock of the
// voice engine's state is held while they run, so a callback may call the voice (submit,
// query state, start, stop) and may set events or wake threads.
class VoiceCallback {
public:
    virtual ~VoiceCallback() = default;
    virtual void OnBufferStart(void* /*context*/) {}
    virtual void OnBufferEnd(void* /*context*/) {}
    virtual void OnLoopEnd(void* /*context*/) {}
    virtual void OnStreamEnd() {}
};

class Mixer;
struct VoiceData;

enum class VoiceResult { Ok, InvalidCall, InvalidArgument };

// A voice that plays a queue of buffers. It is created stopped. Destroying it removes it
// from the mix; once the destructor returns no callback of it runs any more. A voice that
// outlives its engine's shutdown stays a valid, inert object: submits are refused, the
// state reads empty, nothing plays and destroying it is safe.
class SourceVoice {
public:
    ~SourceVoice();
    SourceVoice(const SourceVoice&) = delete;
    SourceVoice& operator=(const SourceVoice&) = delete;

    VoiceResult start();
    // Halts consumption; the queue and the position stay.
    VoiceResult stop();
    // Removes every queued buffer, the playing one included, and reports each one's end
    // (OnBufferEnd, then OnStreamEnd for an end-of-stream buffer) before returning, so a
    // stale end cannot arrive after the caller has submitted again.
    VoiceResult flushSourceBuffers();
    VoiceResult submitSourceBuffer(const AudioBuffer& buffer);
    VoiceState getState() const;
    void setVolume(float volume);
    float getVolume() const;
    const WaveFormat& format() const;

private:
    friend class VoiceEngine;
    SourceVoice(std::shared_ptr<Mixer> mixer, std::unique_ptr<VoiceData> data);
    std::shared_ptr<Mixer> m_mixer;
    std::unique_ptr<VoiceData> m_data;
};

// The final mix: its volume scales everything. Destroying it silences the output.
class MasteringVoice {
public:
    ~MasteringVoice();
    MasteringVoice(const MasteringVoice&) = delete;
    MasteringVoice& operator=(const MasteringVoice&) = delete;

    void setVolume(float volume);
    float getVolume() const;
    uint32_t sampleRate() const;
    uint16_t channels() const;

private:
    friend class VoiceEngine;
    explicit MasteringVoice(std::shared_ptr<Mixer> mixer);
    std::shared_ptr<Mixer> m_mixer;
};

// The software voice engine. The output behind it is chosen by the platform back end: SDL
// audio for the program; for headless runs the virtual output a test installed (see
// headless/audio/VirtualAudioOutput.h), else a null output that has no device.
class VoiceEngine {
public:
    static std::shared_ptr<VoiceEngine> create();
    ~VoiceEngine(); // shuts down
    VoiceEngine(const VoiceEngine&) = delete;
    VoiceEngine& operator=(const VoiceEngine&) = delete;

    // Opens the output device. Null when there is no device, it cannot be opened or a
    // mastering voice exists already.
    std::unique_ptr<MasteringVoice> createMasteringVoice();
    // Null without a mastering voice, after shutdown, or for a format the mixer cannot play.
    // `maxFrequencyRatio` is accepted for shape only: voices play at their own rate.
    std::unique_ptr<SourceVoice> createSourceVoice(const WaveFormat& format, VoiceCallback* callback,
                                                   float maxFrequencyRatio = 2.0f);
    // Closes the output, reports the end of every queued buffer and leaves every remaining
    // voice inert. Called by the destructor; a second call does nothing.
    void shutdown();

private:
    explicit VoiceEngine(std::shared_ptr<Mixer> mixer);
    std::shared_ptr<Mixer> m_mixer;
};

} // namespace Tavrin::Platform::Audio
