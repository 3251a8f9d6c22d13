#include "engine/movie/TheoraDecoder.h"

#include "engine/audio/vorbis/VorbisRoom.h"
#include "engine/movie/TheoraLibrary.h"
#include "engine/movie/YuvConverter.h"
#include "engine/system/DebugOutput.h"
#include "engine/system/Text.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/ThreadId.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <span>
#include <string>

namespace Theora {

using Tavrin::Platform::Event;
using Tavrin::Platform::kInfinite;
using Tavrin::Platform::NativeThread;
using Tavrin::Thread::TvCriticalLock;

namespace {
constexpr uint32_t kChunkSize = 4096;
constexpr uint32_t kLateWindowMs = 250;
// On a stepped clock the sound is decoded this far ahead of its time; the feeder plays it from
// the ring as the device asks.
constexpr uint64_t kSteppedSoundLeadMicros = 250'000;
// The coded frame may exceed the picture by its offset (at most 255) and the padding to
// whole macroblocks; the codec sizes its own buffers from it.
constexpr uint32_t kMaxCodedFrameSize = TheoraDecoder::kMaxPictureSize + 256 + 16;

std::atomic<TheoraDecoder::SoundStoreAllocator> g_soundStoreAllocator{&std::malloc};
std::atomic<TheoraDecoder::ChunkBufferSource> g_chunkBufferSource{&ogg_sync_buffer};

// More than reading a sound header takes: the comments' texts, or the code books of the setup
// header, which unpack to a few times the packet's size.
size_t soundHeaderRoom(const ogg_packet& packet) {
    return 16 * static_cast<size_t>(std::max(packet.bytes, 0L)) + Tavrin::AudioSystem::Vorbis::kRoomSlack;
}
// Whether the memory can be had now, just before a step of the sound decoder that would take it
// without checking.
bool hasRoomFor(size_t bytes) {
    return Tavrin::AudioSystem::Vorbis::hasRoomFor(bytes, g_soundStoreAllocator.load());
}
} // namespace

void TheoraDecoder::reportNoMemoryForSound(const std::u16string& name) {
    Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Error,
                               "movie " + Tavrin::Utility::narrow(name) +
                                   ": no memory for its sound; it plays without it");
}

void TheoraDecoder::setChunkBufferSource(ChunkBufferSource source) {
    g_chunkBufferSource.store(source != nullptr ? source : &ogg_sync_buffer);
}

void TheoraDecoder::setSoundStoreAllocator(SoundStoreAllocator allocate) {
    g_soundStoreAllocator.store(allocate != nullptr ? allocate : &std::malloc);
}

bool TheoraDecoder::isSoundDecodedInItsStore() const {
    return !m_vorbisReady || (m_vorbisBlock.localstore == m_soundStore && m_vorbisBlock.reap == nullptr &&
                              m_vorbisBlock.totaluse == 0);
}

// The sound decoder takes the memory of each packet from its block's store, and grows the store
// with allocations it does not check when a packet does not fit: under a memory limit the sound
// thread then crashed. The store is made here, checked, large enough for any packet.
bool TheoraDecoder::makeSoundStore(const std::u16string& name) {
    const size_t size = Tavrin::AudioSystem::Vorbis::decoderStoreSize(m_vorbisInfo);
    void* store = g_soundStoreAllocator.load()(size);
    if (store == nullptr) {
        reportNoMemoryForSound(name);
        return false;
    }
    // Freed by vorbis_block_clear, as a store of the decoder's own would be.
    m_vorbisBlock.localstore = store;
    m_vorbisBlock.localalloc = static_cast<long>(size);
    m_vorbisBlock.localtop = 0;
    m_soundStore = store;
    return true;
}

// The sound decoder's set-up makes its tables, transforms and buffers with allocations it does
// not check either: one that failed under a memory limit crashed inside the library. The memory
// it needs, and more, is asked for first and given back just before the set-up takes it; where
// it is not there the movie plays without its sound.
bool TheoraDecoder::openSound(const std::u16string& name) {
    const int channels = m_vorbisInfo.channels;
    if (channels < 1 || channels > 8) {
        return false;
    }
    if (!hasRoomFor(Tavrin::AudioSystem::Vorbis::decoderSetUpRoom(m_vorbisInfo))) {
        reportNoMemoryForSound(name);
        return false;
    }
    if (vorbis_synthesis_init(&m_vorbisDsp, &m_vorbisInfo) != 0) {
        return false;
    }
    vorbis_block_init(&m_vorbisDsp, &m_vorbisBlock);
    m_vorbisReady = true;
    if (!makeSoundStore(name)) {
        vorbis_block_clear(&m_vorbisBlock);
        vorbis_dsp_clear(&m_vorbisDsp);
        m_vorbisReady = false;
        return false;
    }
    return true;
}

void TheoraDecoder::endForWantOfMemory(const char* stream) {
    try {
        Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Error,
                                   std::string("movie: its ") + stream + " found no memory; the movie ends");
    } catch (...) {
        std::fprintf(stderr, "movie: its %s found no memory; the movie ends\n", stream);
    }
    m_stop.set();
}

TheoraDecoder::TheoraDecoder() {
    Lib::th_info_init(&m_theoraInfo);
    Lib::th_comment_init(&m_theoraComment);
    vorbis_info_init(&m_vorbisInfo);
    vorbis_comment_init(&m_vorbisComment);
}

TheoraDecoder::~TheoraDecoder() {
    close();
    Lib::th_comment_clear(&m_theoraComment);
    Lib::th_info_clear(&m_theoraInfo);
    vorbis_comment_clear(&m_vorbisComment);
    vorbis_info_clear(&m_vorbisInfo);
}

void TheoraDecoder::close() {
    stop();
    joinThreads();
    releaseCodecs();
    resetHeaderRecords();
    m_ring.reset();
    if (m_reader) {
        m_reader->close();
        m_reader.reset();
    }
    {
        std::lock_guard lock(m_frameLock);
        m_frame.clear();
    }
    m_frameWidth = m_frameHeight = 0;
    m_opened = false;
}

// The header records fill up as headers are parsed; a new movie starts from empty ones.
void TheoraDecoder::resetHeaderRecords() {
    Lib::th_comment_clear(&m_theoraComment);
    Lib::th_info_clear(&m_theoraInfo);
    vorbis_comment_clear(&m_vorbisComment);
    vorbis_info_clear(&m_vorbisInfo);
    Lib::th_info_init(&m_theoraInfo);
    Lib::th_comment_init(&m_theoraComment);
    vorbis_info_init(&m_vorbisInfo);
    vorbis_comment_init(&m_vorbisComment);
}

void TheoraDecoder::joinThreads() {
    if (m_master) {
        m_master->join(); // the master joins the picture and sound threads before it ends
        m_master.reset();
    }
}

void TheoraDecoder::releaseCodecs() {
    if (m_vorbisReady) {
        vorbis_block_clear(&m_vorbisBlock);
        vorbis_dsp_clear(&m_vorbisDsp);
        m_vorbisReady = false;
    }
    m_soundStore = nullptr;
    if (m_theora) {
        Lib::th_decode_free(m_theora);
        m_theora = nullptr;
    }
    if (m_setup) {
        Lib::th_setup_free(m_setup);
        m_setup = nullptr;
    }
    if (m_videoStreamReady) {
        ogg_stream_clear(&m_videoStream);
        m_videoStreamReady = false;
    }
    if (m_audioStreamReady) {
        ogg_stream_clear(&m_audioStream);
        m_audioStreamReady = false;
    }
    if (m_syncReady) {
        ogg_sync_clear(&m_sync);
        m_syncReady = false;
    }
    m_hasVideo = m_hasAudio = false;
}

bool TheoraDecoder::readChunk() {
    char* buffer = g_chunkBufferSource.load()(&m_sync, kChunkSize);
    if (buffer == nullptr) {
        // The library found none for the chunk. While the movie plays that ends it as the end
        // of its data would, which is no end a player should meet without a word.
        if (!m_opened) {
            m_foundNoMemory = true;
        } else if (!m_readFoundNoMemory) {
            m_readFoundNoMemory = true;
            endForWantOfMemory("reading");
        }
        return false;
    }
    uint32_t count = 0;
    if (!m_reader->read(buffer, kChunkSize, &count) || count == 0) {
        return false;
    }
    ogg_sync_wrote(&m_sync, static_cast<long>(count));
    return true;
}

bool TheoraDecoder::open(const std::u16string& name,
                         std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> reader) {
    if (m_opened || !reader) {
        return false;
    }
    m_foundNoMemory = false;
    m_readFoundNoMemory = false;
    // The movie is the entry named here: a reader already open on some entry refuses to
    // open another, and the movie fails to open without touching it.
    if (!reader->open(name)) {
        return false;
    }
    m_reader = std::move(reader);
    ogg_sync_init(&m_sync);
    m_syncReady = true;
    if (!parseHeaders(name)) {
        if (!m_foundNoMemory) {
            Tavrin::Utility::debugPrint(u"TheoraDecoder: broken movie headers in %s\n", name);
        }
        close();
        return false;
    }
    if (m_hasVideo) {
        const uint32_t width = m_theoraInfo.pic_width, height = m_theoraInfo.pic_height;
        const bool sane = width > 0 && height > 0 && width <= kMaxPictureSize && height <= kMaxPictureSize &&
                          m_theoraInfo.frame_width <= kMaxCodedFrameSize &&
                          m_theoraInfo.frame_height <= kMaxCodedFrameSize &&
                          m_theoraInfo.pic_x + width <= m_theoraInfo.frame_width &&
                          m_theoraInfo.pic_y + height <= m_theoraInfo.frame_height;
        m_theora = sane ? Lib::th_decode_alloc(&m_theoraInfo, m_setup) : nullptr;
        if (m_theora == nullptr) {
            // Headers the library took whole and a picture of a sane size: only memory was wanting.
            m_foundNoMemory = m_foundNoMemory || sane;
            m_hasVideo = false;
        } else {
            m_granule = 0;
            m_frameWidth = static_cast<int>(width);
            m_frameHeight = static_cast<int>(height);
            try {
                m_frame.assign(static_cast<size_t>(width) * height, 0xFF000000u);
            } catch (const std::bad_alloc&) {
                m_foundNoMemory = true;
                close();
                return false;
            }
        }
    }
    if (m_hasAudio) {
        m_hasAudio = openSound(name);
    }
    if (!m_hasVideo && !m_hasAudio) {
        close();
        return false;
    }
    m_opened = true;
    return true;
}

bool TheoraDecoder::parseHeaders(const std::u16string& name) {
    if (!m_reader->seekToBegin() || !readChunk()) {
        return false;
    }
    int videoHeaders = 0, audioHeaders = 0;
    ogg_page page;
    // Beginning-of-stream pages: pick the first Theora and the first Vorbis stream.
    for (;;) {
        while (ogg_sync_pageout(&m_sync, &page) != 1) {
            if (!readChunk()) {
                return false;
            }
        }
        if (!ogg_page_bos(&page)) {
            if (m_hasVideo) {
                ogg_stream_pagein(&m_videoStream, &page);
            }
            if (m_hasAudio) {
                ogg_stream_pagein(&m_audioStream, &page);
            }
            break;
        }
        ogg_stream_state test;
        if (ogg_stream_init(&test, ogg_page_serialno(&page)) != 0) {
            m_foundNoMemory = true;
            return false;
        }
        ogg_stream_pagein(&test, &page);
        ogg_packet packet;
        const bool gotPacket = ogg_stream_packetout(&test, &packet) == 1;
        if (gotPacket && !m_hasVideo &&
            Lib::th_decode_headerin(&m_theoraInfo, &m_theoraComment, &m_setup, &packet) > 0) {
            m_videoStream = test;
            m_videoStreamReady = m_hasVideo = true;
            videoHeaders = 1;
        } else if (gotPacket && !m_hasAudio &&
                   vorbis_synthesis_headerin(&m_vorbisInfo, &m_vorbisComment, &packet) == 0) {
            m_audioStream = test;
            m_audioStreamReady = m_hasAudio = true;
            audioHeaders = 1;
        } else {
            ogg_stream_clear(&test);
        }
    }
    // The remaining header packets of the chosen streams.
    while ((m_hasVideo && videoHeaders < 3) || (m_hasAudio && audioHeaders < 3)) {
        ogg_packet packet;
        int result;
        while (m_hasVideo && videoHeaders < 3 &&
               (result = ogg_stream_packetout(&m_videoStream, &packet)) != 0) {
            if (result < 0) {
                return false;
            }
            // The comments and the set-up are unpacked into memory the library allocates: a
            // fault is what it answers where it found none.
            const int header = Lib::th_decode_headerin(&m_theoraInfo, &m_theoraComment, &m_setup, &packet);
            if (header <= 0) {
                m_foundNoMemory = header == TH_EFAULT;
                return false;
            }
            ++videoHeaders;
        }
        while (m_hasAudio && audioHeaders < 3 &&
               (result = ogg_stream_packetout(&m_audioStream, &packet)) != 0) {
            // The comments and the code books are read with allocations the sound decoder does
            // not check either, so their room is asked for first (see openSound).
            if (result > 0 && !hasRoomFor(soundHeaderRoom(packet))) {
                reportNoMemoryForSound(name);
                ogg_stream_clear(&m_audioStream);
                m_audioStreamReady = m_hasAudio = false;
                break;
            }
            if (result < 0 || vorbis_synthesis_headerin(&m_vorbisInfo, &m_vorbisComment, &packet) != 0) {
                return false;
            }
            ++audioHeaders;
        }
        if ((m_hasVideo && videoHeaders < 3) || (m_hasAudio && audioHeaders < 3)) {
            if (ogg_sync_pageout(&m_sync, &page) == 1) {
                if (m_hasVideo) {
                    ogg_stream_pagein(&m_videoStream, &page);
                }
                if (m_hasAudio) {
                    ogg_stream_pagein(&m_audioStream, &page);
                }
            } else if (!readChunk()) {
                return false;
            }
        }
    }
    return true;
}

// Under the decode lock: the next page of the file, given to every active stream. With loop
// set, the end of the data rewinds the reader.
bool TheoraDecoder::pumpPage() {
    ogg_page page;
    while (ogg_sync_pageout(&m_sync, &page) != 1) {
        if (readChunk()) {
            continue;
        }
        if (!m_loop.load() || m_stop.isSignalled() || !m_reader->seekToBegin()) {
            return false;
        }
        ogg_sync_reset(&m_sync);
        if (!readChunk()) {
            return false;
        }
    }
    if (m_hasVideo) {
        ogg_stream_pagein(&m_videoStream, &page);
    }
    if (m_hasAudio) {
        ogg_stream_pagein(&m_audioStream, &page);
    }
    return true;
}

bool TheoraDecoder::takePacket(ogg_stream_state& stream, ogg_packet& packet) {
    for (;;) {
        const int result = ogg_stream_packetout(&stream, &packet);
        if (result == 1) {
            return true;
        }
        if (result == 0 && !pumpPage()) {
            return false;
        }
        // A gap in the data (-1): go on with the next packet.
    }
}

bool TheoraDecoder::play() {
    if (!m_opened || m_running.load()) {
        return false;
    }
    joinThreads();
    m_stop.reset();
    m_videoEnded.reset();
    m_audioEnded.reset();
    // The threads join the clock here, on the caller's thread: the clock's next step already
    // waits for them.
    MovieClock& clock = MovieClock::instance();
    m_stepped = clock.isStepped();
    m_start = clock.now();
    m_videoPacer = m_hasVideo ? clock.join() : 0;
    m_audioPacer = m_hasAudio ? clock.join() : 0;
    m_streamsLeft.store((m_hasVideo ? 1 : 0) + (m_hasAudio ? 1 : 0));
    m_running.store(true);
    m_master = NativeThread::start(Tavrin::Platform::allocateThreadId(), [this] { masterThread(); });
    if (!m_master) {
        m_running.store(false);
        for (const MovieClock::Participant pacer : {m_videoPacer, m_audioPacer}) {
            if (pacer != 0) {
                clock.leave(pacer);
            }
        }
        return false;
    }
    return true;
}

bool TheoraDecoder::stop() {
    m_stop.set();
    MovieClock::instance().wake(); // a thread waiting on a stepped clock looks at the stop
    return true;
}

void TheoraDecoder::masterThread() {
    // A stream thread that finds no memory ends the movie (the sound thread allocates nothing
    // of its own while it plays, but what it calls may); it ends as a stream that ran out does.
    if (m_hasAudio) {
        m_audio = NativeThread::start(Tavrin::Platform::allocateThreadId(), [this] {
            try {
                audioThread();
            } catch (const std::bad_alloc&) {
                endForWantOfMemory("sound");
                streamEnded(m_audioEnded, m_audioPacer);
            }
        });
    }
    if (m_hasVideo) {
        m_video = NativeThread::start(Tavrin::Platform::allocateThreadId(), [this] {
            try {
                videoThread();
            } catch (const std::bad_alloc&) {
                endForWantOfMemory("picture");
                streamEnded(m_videoEnded, m_videoPacer);
            }
        });
    }
    // A stream the movie lacks has ended from the start; one whose thread did not start ends now.
    if (!m_audio) {
        m_hasAudio ? streamEnded(m_audioEnded, m_audioPacer) : m_audioEnded.set();
    }
    if (!m_video) {
        m_hasVideo ? streamEnded(m_videoEnded, m_videoPacer) : m_videoEnded.set();
    }
    // The end events are manual-reset: one that is set already would end every wait at once,
    // so only the events that can still happen are waited on.
    while (!m_stop.isSignalled() && !(m_videoEnded.isSignalled() && m_audioEnded.isSignalled())) {
        Event* pending[3] = {&m_stop};
        size_t count = 1;
        for (Event* ended : {&m_videoEnded, &m_audioEnded}) {
            if (!ended->isSignalled()) {
                pending[count++] = ended;
            }
        }
        Tavrin::Platform::waitAny(std::span<Event* const>(pending, count), kInfinite);
    }
    m_running.store(false);
    // Everybody waiting on the movie (the voice feeder among them) learns that it is over.
    m_stop.set();
    if (m_video) {
        m_video->join();
        m_video.reset();
    }
    if (m_audio) {
        m_audio->join();
        m_audio.reset();
    }
}

bool TheoraDecoder::shouldShowFrame(double frameTime, double elapsed, bool anyShown, uint32_t msSinceShown) {
    const bool late = frameTime <= elapsed;
    return !(late && anyShown && msSinceShown < kLateWindowMs);
}

void TheoraDecoder::streamEnded(Event& ended, MovieClock::Participant pacer) {
    ended.set();
    if (m_streamsLeft.fetch_sub(1) == 1) {
        m_running.store(false);
    }
    // Only now: a stepped clock's owner that sees every thread caught up also sees the end.
    if (pacer != 0) {
        MovieClock::instance().leave(pacer);
    }
}

void TheoraDecoder::videoThread() {
    MovieClock& clock = MovieClock::instance();
    uint64_t lastShown = 0; // microseconds into the movie
    bool anyShown = false;
    double previousFrameTime = 0.0;
    double passOffset = 0.0; // a looped movie's frame times restart; its clock goes on
    while (!m_stop.isSignalled()) {
        double frameTime;
        bool decoded;
        {
            TvCriticalLock lock(m_decodeLock);
            ogg_packet packet;
            if (!takePacket(m_videoStream, packet)) {
                break;
            }
            const int result = Lib::th_decode_packetin(m_theora, &packet, &m_granule);
            decoded = result == 0 || result == TH_DUPFRAME;
            frameTime = Lib::th_granule_time(m_theora, m_granule);
        }
        if (!decoded || frameTime < 0.0) {
            continue;
        }
        if (frameTime + passOffset < previousFrameTime) {
            passOffset = previousFrameTime;
        }
        frameTime += passOffset;
        previousFrameTime = frameTime;
        const uint64_t now = clock.elapsedMicros(m_start);
        const double elapsed = static_cast<double>(now) / 1e6;
        const uint64_t sinceShown = now >= lastShown ? (now - lastShown) / 1000u : 0;
        if (shouldShowFrame(frameTime, elapsed, anyShown,
                            static_cast<uint32_t>(std::min<uint64_t>(sinceShown, UINT32_MAX)))) {
            th_ycbcr_buffer buffer;
            TvCriticalLock lock(m_decodeLock);
            if (Lib::th_decode_ycbcr_out(m_theora, buffer) == 0) {
                std::lock_guard frameLock(m_frameLock);
                YuvConverter::convert420(
                    {buffer[0].data, buffer[0].stride}, {buffer[1].data, buffer[1].stride},
                    {buffer[2].data, buffer[2].stride}, static_cast<int>(m_theoraInfo.pic_x),
                    static_cast<int>(m_theoraInfo.pic_y), m_frameWidth, m_frameHeight, m_frame.data());
                ++m_frameSerial;
            }
            lastShown = clock.elapsedMicros(m_start);
            anyShown = true;
        }
        // A frame time from a damaged file can be absurd; the free clock's range bounds the wait.
        const double dueMicros = std::clamp(frameTime * 1e6, 0.0, 4294967295.0 * 1000.0);
        clock.waitUntil(m_videoPacer, m_start, static_cast<uint64_t>(std::llround(dueMicros)), m_stop);
    }
    if (!m_hasAudio) {
        m_stop.set();
    }
    streamEnded(m_videoEnded, m_videoPacer);
}

void TheoraDecoder::audioThread() {
    MovieClock& clock = MovieClock::instance();
    const int channels = m_vorbisInfo.channels;
    const int framesPerBuffer = AudioRing::kSamples / channels;
    const uint64_t rate = static_cast<uint64_t>(std::max(m_vorbisInfo.rate, 1L));
    uint64_t decodedFrames = 0;
    auto decodedMicros = [&] { return decodedFrames * 1'000'000u / rate; };
    // On a stepped clock the sound is decoded in time with the clock and never waits for the
    // device: a buffer that finds the ring full is decoded into this one and dropped, so the
    // sound's end falls on the clock's time whatever the device does.
    AudioRing::Buffer& dropped = m_dropped;
    bool endOfData = false;
    while (!m_stop.isSignalled() && !endOfData) {
        if (m_stepped) {
            const uint64_t due = decodedMicros();
            clock.waitUntil(m_audioPacer, m_start,
                            due > kSteppedSoundLeadMicros ? due - kSteppedSoundLeadMicros : 0, m_stop);
        } else if (m_ring.isFull()) {
            Tavrin::Platform::waitAny({&m_ring.freedEvent(), &m_stop}, kInfinite);
            continue;
        }
        const bool keep = !m_ring.isFull();
        AudioRing::Buffer& buffer = keep ? m_ring.writeBuffer() : dropped;
        int filledFrames = 0;
        while (filledFrames < framesPerBuffer && !m_stop.isSignalled()) {
            float** pcm = nullptr;
            int available;
            {
                TvCriticalLock lock(m_decodeLock);
                available = vorbis_synthesis_pcmout(&m_vorbisDsp, &pcm);
                if (available <= 0) {
                    ogg_packet packet;
                    if (!takePacket(m_audioStream, packet)) {
                        endOfData = true;
                        break;
                    }
                    if (vorbis_synthesis(&m_vorbisBlock, &packet) == 0) {
                        vorbis_synthesis_blockin(&m_vorbisDsp, &m_vorbisBlock);
                    }
                    continue;
                }
            }
            // Only this thread touches the sound codec, so its output stays valid unlocked.
            const int frames = std::min(available, framesPerBuffer - filledFrames);
            for (int f = 0; f < frames; ++f) {
                for (int c = 0; c < channels; ++c) {
                    buffer.samples[static_cast<size_t>((filledFrames + f) * channels + c)] =
                        toPcm16(pcm[c][f]);
                }
            }
            filledFrames += frames;
            TvCriticalLock lock(m_decodeLock);
            vorbis_synthesis_read(&m_vorbisDsp, frames);
        }
        decodedFrames += static_cast<uint64_t>(filledFrames);
        if (filledFrames > 0 && keep) {
            buffer.filledBytes = filledFrames * channels * 2;
            m_ring.commitWrite();
        }
    }
    if (endOfData) {
        if (m_stepped) {
            // The sound is over when the clock has played it through.
            clock.waitUntil(m_audioPacer, m_start, decodedMicros(), m_stop);
        }
        // An empty buffer tells the feeder that the sound is over.
        while (!m_stepped && m_ring.isFull() && !m_stop.isSignalled()) {
            Tavrin::Platform::waitAny({&m_ring.freedEvent(), &m_stop}, kInfinite);
        }
        if (!m_ring.isFull()) {
            m_ring.writeBuffer().filledBytes = 0;
            m_ring.commitWrite();
        }
    }
    streamEnded(m_audioEnded, m_audioPacer);
}

bool TheoraDecoder::copyFrame(std::vector<uint32_t>& pixels, uint64_t& serial) {
    return useFrame(serial, [&](const uint32_t* frame) {
        pixels.assign(frame, frame + m_frame.size()); // under the frame lock
    });
}

TheoraDecoder::AudioTake TheoraDecoder::takeAudio(std::vector<int16_t>& samples, Event& feederStop) {
    for (;;) {
        if (!m_ring.isEmpty()) {
            const AudioRing::Buffer& buffer = m_ring.readBuffer();
            const int32_t bytes = buffer.filledBytes;
            if (bytes > 0) {
                samples.assign(buffer.samples.begin(), buffer.samples.begin() + bytes / 2);
            }
            m_ring.commitRead();
            return bytes > 0 ? AudioTake::Taken : AudioTake::End;
        }
        if (feederStop.isSignalled()) {
            return AudioTake::Stopped;
        }
        const int which = Tavrin::Platform::waitAny({&m_ring.readyEvent(), &m_stop, &feederStop}, kInfinite);
        if (which != 0 && m_ring.isEmpty()) {
            return AudioTake::Stopped;
        }
    }
}

} // namespace Theora
