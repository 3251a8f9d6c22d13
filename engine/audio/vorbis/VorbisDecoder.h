#pragma once

#include "engine/io/StreamIO.h"
#include "platform/audio/VoiceEngine.h"

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Tavrin::AudioSystem::Vorbis {

// Decodes an Ogg Vorbis archive entry to 16-bit PCM through vorbisfile's callbacks on a
// stream reader, which it keeps open (and closes) itself. The loop point comes from the
// stream's "LOOP_START=<seconds>" comment.
class VorbisDecoder {
public:
    static constexpr uint32_t kReadStep = 4096;

    VorbisDecoder() = default;
    virtual ~VorbisDecoder();
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    bool open(const std::u16string& name, std::shared_ptr<IO::StreamIO::ITavrinStreamReader> reader);
    // Fills `dest` in steps of 4,096 bytes until less than a step of room is left or the
    // stream ends (then the end-of-stream flag is set). False when not open, already at the
    // end, or `capacity` is below one step.
    bool read(uint8_t* dest, uint32_t capacity, uint32_t unused, uint32_t* bytesRead);
    bool seek(double seconds);
    void close();

    bool isOpen() const { return m_open; }
    bool isEndOfStream() const { return m_endOfStream; }
    double getLoopStart() const { return m_loopStart; }
    const Platform::Audio::WaveFormat& getFormat() const { return m_format; }

    // The loop start named by comments: the last "LOOP_START=<seconds>" among comments
    // shorter than 256 bytes (the key compared exactly), else 0.
    static double loopStartFromComments(const vorbis_comment& comments);

    // What gives the room that reading the stream's headers, and later setting its decoder up,
    // need: asked for and freed just before each, which take memory without checking it
    // (malloc by default; a test gives one that fails). A stream that does not get it is not
    // opened, or ends where its decoding would begin, and says so on the error log.
    using RoomAllocator = void* (*)(size_t);
    static void setRoomAllocator(RoomAllocator allocate);

    // The callbacks through which vorbisfile reads a stream reader given as its data source,
    // as `open` hands them over.
    static ov_callbacks streamCallbacks();

private:
    static size_t readCallback(void* ptr, size_t size, size_t count, void* source);
    static int seekCallback(void* source, ogg_int64_t offset, int whence);
    static long tellCallback(void* source);
    // Whether the decoder is set up, or there is room to set it up now; false (said once) when
    // there is none.
    bool readyToDecode();
    void reportNoMemory();

    bool m_open = false;
    std::shared_ptr<IO::StreamIO::ITavrinStreamReader> m_reader;
    OggVorbis_File m_file{};
    Platform::Audio::WaveFormat m_format;
    bool m_endOfStream = false;
    double m_loopStart = 0.0;
    std::u16string m_name;
    bool m_reportedNoMemory = false;
};

} // namespace Tavrin::AudioSystem::Vorbis
