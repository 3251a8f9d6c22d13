#pragma once

#include "engine/io/StreamIO.h"
#include "engine/movie/AudioRing.h"
#include "engine/movie/MovieClock.h"
#include "engine/thread/CriticalSection.h"
#include "platform/Event.h"
#include "platform/NativeThread.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Theora {

// Decodes an Ogg file with one Theora picture stream and optionally one Vorbis sound stream,
// on threads of its own paced by the movie clock (MovieClock: the platform clock, or a stepped
// one that the frame loop moves on): a master thread that runs a picture thread and a sound
// thread. The newest picture is kept as ARGB pixels for the owner to draw;
// decoded sound goes into an AudioRing for the owner's voice feeder.
class TheoraDecoder {
public:
    // Larger pictures (and coded frames much larger than their picture) are refused before
    // any buffer is sized from the header.
    static constexpr uint32_t kMaxPictureSize = 4096;

    TheoraDecoder();
    // Stops and joins every thread before any codec state or buffer is freed.
    ~TheoraDecoder();
    TheoraDecoder(const TheoraDecoder&) = delete;
    TheoraDecoder& operator=(const TheoraDecoder&) = delete;

    // Opens the entry `name` through the reader, which the decoder keeps until it is closed or
    // destroyed, and reads every header. False when the entry cannot be opened (a reader that
    // is already open refuses, and is left as it was), a header is broken, or the file holds
    // neither a picture nor a sound stream.
    bool open(const std::u16string& name, std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> reader);
    // Whether reading or setting the movie up found no memory since `open` began: an open that
    // failed so failed for want of memory, not for broken bytes.
    bool foundNoMemory() const { return m_foundNoMemory; }
    // Stops and joins every thread, frees the codecs and closes the reader; the decoder can
    // open a movie again.
    void close();
    // Starts the master thread; false when it is running or nothing is open.
    bool play();
    // Ends playback: every decoding thread leaves at its next step.
    bool stop();
    bool isPlaying() const { return m_running.load(); }
    void setLoop(bool loop) { m_loop.store(loop); }
    bool hasVideo() const { return m_hasVideo; }
    bool hasAudio() const { return m_hasAudio; }
    int getFrameWidth() const { return m_frameWidth; }
    int getFrameHeight() const { return m_frameHeight; }
    int getChannels() const { return m_hasAudio ? m_vorbisInfo.channels : 0; }
    int getSampleRate() const { return m_hasAudio ? static_cast<int>(m_vorbisInfo.rate) : 0; }

    // Copies the newest picture when one newer than `serial` exists; updates `serial`.
    bool copyFrame(std::vector<uint32_t>& pixels, uint64_t& serial);
    // Hands the newest picture (getFrameWidth() x getFrameHeight() pixels, rows packed) to
    // `use` when one newer than `serial` exists, and updates `serial`: the picture goes
    // straight where it is wanted, without a copy of its own. The picture thread waits
    // meanwhile, so `use` must be short and must not call back into the decoder.
    template <typename Use> bool useFrame(uint64_t& serial, Use&& use) {
        std::lock_guard lock(m_frameLock);
        if (m_frameSerial == serial || m_frame.empty()) {
            return false;
        }
        use(static_cast<const uint32_t*>(m_frame.data()));
        serial = m_frameSerial;
        return true;
    }

    enum class AudioTake { Taken, End, Stopped };
    // The feeder's side of the ring: waits for the next decoded sound buffer. End when the
    // sound stream is over, Stopped when the decoder or `feederStop` was stopped.
    AudioTake takeAudio(std::vector<int16_t>& samples, Tavrin::Platform::Event& feederStop);

    // The late-picture rule: a picture that is due (frame time <= elapsed) is skipped while
    // less than 0.25 s passed since a picture was last shown.
    static bool shouldShowFrame(double frameTime, double elapsed, bool anyShown, uint32_t msSinceShown);

    Tavrin::Platform::Event& getStopEvent() { return m_stop; }

    // What gives the memory that the sound decoder works in, made once at open so that the sound
    // thread allocates nothing while it plays (malloc by default; a test gives one that fails).
    // Before each of the sound's headers after the first is read, and before the sound decoder
    // is set up, it also gives the room that step needs, which is freed at once for the step to
    // take. A movie that does not get them all plays without its sound, and says so on the error
    // log.
    using SoundStoreAllocator = void* (*)(size_t);
    static void setSoundStoreAllocator(SoundStoreAllocator allocate);
    // Where the data read from the file goes before its pages are taken apart: the reading
    // buffer of the Ogg library (ogg_sync_buffer by default; a test gives one that runs out).
    // A playing movie whose buffer finds no memory ends, and says so on the error log.
    using ChunkBufferSource = char* (*)(ogg_sync_state*, long);
    static void setChunkBufferSource(ChunkBufferSource source);
    // True while every sound packet decoded so far fitted in the store made at open (read once
    // the movie has stopped).
    bool isSoundDecodedInItsStore() const;

private:
    bool readChunk();
    bool parseHeaders(const std::u16string& name);
    bool pumpPage();
    bool takePacket(ogg_stream_state& stream, ogg_packet& packet);
    void releaseCodecs();
    void resetHeaderRecords();
    void masterThread();
    void videoThread();
    void audioThread();
    // A picture or sound thread is over: its end event is set, the movie stops playing once
    // the last of them is over, and the thread leaves the movie clock.
    void streamEnded(Tavrin::Platform::Event& ended, MovieClock::Participant pacer);
    // Sets the sound decoder up for the movie's sound; false when it plays without it.
    bool openSound(const std::u16string& name);
    bool makeSoundStore(const std::u16string& name);
    static void reportNoMemoryForSound(const std::u16string& name);
    // A decoding thread that found no memory: the movie ends, with a line on the error log.
    void endForWantOfMemory(const char* stream);
    void joinThreads();

    std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> m_reader;
    ogg_sync_state m_sync{};
    ogg_stream_state m_videoStream{};
    ogg_stream_state m_audioStream{};
    th_info m_theoraInfo{};
    th_comment m_theoraComment{};
    th_setup_info* m_setup = nullptr;
    th_dec_ctx* m_theora = nullptr;
    ogg_int64_t m_granule = 0;
    vorbis_info m_vorbisInfo{};
    vorbis_comment m_vorbisComment{};
    vorbis_dsp_state m_vorbisDsp{};
    vorbis_block m_vorbisBlock{};
    void* m_soundStore = nullptr;
    bool m_opened = false;
    bool m_syncReady = false;
    bool m_videoStreamReady = false;
    bool m_audioStreamReady = false;
    bool m_vorbisReady = false;
    bool m_hasVideo = false;
    bool m_hasAudio = false;
    bool m_foundNoMemory = false;
    // A read while playing found no memory for its buffer (said once; under the decode lock).
    bool m_readFoundNoMemory = false;
    int m_frameWidth = 0;
    int m_frameHeight = 0;

    std::atomic<bool> m_running{false};
    // Set by `play` for its threads: the clock's point the movie started at, and each stream
    // thread's place on the clock (0: none).
    MovieClock::Point m_start = 0;
    bool m_stepped = false;
    MovieClock::Participant m_videoPacer = 0;
    MovieClock::Participant m_audioPacer = 0;
    std::atomic<int> m_streamsLeft{0};
    std::atomic<bool> m_loop{false};
    Tavrin::Thread::TvCriticalSection m_decodeLock;
    Tavrin::Platform::Event m_stop{Tavrin::Platform::Event::Reset::Manual};
    Tavrin::Platform::Event m_videoEnded{Tavrin::Platform::Event::Reset::Manual};
    Tavrin::Platform::Event m_audioEnded{Tavrin::Platform::Event::Reset::Manual};
    std::unique_ptr<Tavrin::Platform::NativeThread> m_master;
    std::unique_ptr<Tavrin::Platform::NativeThread> m_video;
    std::unique_ptr<Tavrin::Platform::NativeThread> m_audio;

    std::mutex m_frameLock;
    std::vector<uint32_t> m_frame;
    uint64_t m_frameSerial = 0;

    AudioRing m_ring;
    // Where a buffer that finds the ring full on a stepped clock is decoded to be dropped.
    AudioRing::Buffer m_dropped;
};

} // namespace Theora
