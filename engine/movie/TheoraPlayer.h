#pragma once

#include "engine/graphics/TavrinGraphics.h"
#include "engine/movie/TheoraDecoder.h"
#include "platform/audio/VoiceEngine.h"

#include <array>
#include <atomic>
#include <memory>

namespace Theora {

// The voice callback of a movie's sound: each finished buffer sets an auto-reset event.
class StreamingVoiceContext final : public Tavrin::Platform::Audio::VoiceCallback {
public:
    void OnBufferEnd(void*) override { m_bufferEnd.set(); }
    Tavrin::Platform::Event& bufferEndEvent() { return m_bufferEnd; }

private:
    Tavrin::Platform::Event m_bufferEnd{Tavrin::Platform::Event::Reset::Auto};
};

// Plays a movie: its decoder runs the picture and sound threads, a feeder thread moves the
// decoded sound into a source voice of the audio engine, and `draw` (on the drawing thread)
// uploads the newest picture into a streaming texture and draws it into the target
// rectangle. A movie with sound needs a sound device: without one it fails to open (the
// owner skips it as it would a missing movie).
class TheoraPlayer {
public:
    static constexpr float kVoiceVolume = 0.825f;

    // `renderer` is not owned; `voices` may be null (no sound device).
    TheoraPlayer(Tavrin::Graphics::ITavrinRenderer* renderer, Tavrin::Platform::Audio::VoiceEngine* voices);
    // Stops the feeder and the decoder and joins all their threads before freeing anything.
    virtual ~TheoraPlayer();
    TheoraPlayer(const TheoraPlayer&) = delete;
    TheoraPlayer& operator=(const TheoraPlayer&) = delete;

    // Opens the movie through the reader into the rectangle (a width or height of 0 takes
    // the picture's own). Starts playing at once when `startNow` is set. False, with the
    // decoder closed again, when the movie cannot be opened or its picture or sound cannot
    // be set up (a movie with sound while `voices` is null or gives no voice). A movie lost for
    // want of memory, a texture or its threads says so on the error log.
    bool open(const std::u16string& path, std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> reader,
              uint16_t x, uint16_t y, uint16_t width, uint16_t height, bool startNow);
    bool play();
    void stop();
    void setLoop(bool loop) { m_decoder.setLoop(loop); }
    bool isPlaying() const { return m_decoder.isPlaying(); }
    TheoraDecoder& getDecoder() { return m_decoder; }

    // Draws the newest picture as an opaque quad in the target rectangle.
    void draw();

    virtual void releaseDeviceObjects();
    virtual bool recreateDeviceObjects();

    bool isFeederRunning() const { return m_feederRunning.load(); }

private:
    void feederThread();
    enum class Failure { Quiet, Told };
    bool openMovie(const std::u16string& path,
                   std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> reader, uint16_t x, uint16_t y,
                   uint16_t width, uint16_t height, bool startNow);
    // Quiet failures reach the debug output only; told ones reach the error log.
    bool failOpen(const std::u16string& path, const char16_t* reason, Failure failure);

    TheoraDecoder m_decoder;
    Tavrin::Graphics::ITavrinRenderer* m_renderer;
    Tavrin::Platform::Audio::VoiceEngine* m_voices;
    Tavrin::Graphics::TvTexturePtr m_texture;
    Tavrin::Graphics::TvRectangle m_target{0, 0, 800, 600};
    uint16_t m_x = 0, m_y = 0, m_width = 800, m_height = 600;
    uint64_t m_frameSerial = 0;

    std::unique_ptr<StreamingVoiceContext> m_voiceContext;
    std::unique_ptr<Tavrin::Platform::Audio::SourceVoice> m_voice;
    static constexpr int kVoiceBuffers = 8;
    static constexpr int kMaxQueued = 6;
    std::array<std::vector<int16_t>, kVoiceBuffers> m_voiceBuffers;
    std::vector<int16_t> m_feederSamples; // what the feeder takes from the decoder
    int m_nextVoiceBuffer = 0;

    std::unique_ptr<Tavrin::Platform::NativeThread> m_feeder;
    std::atomic<bool> m_feederRunning{false};
    Tavrin::Platform::Event m_feederStop{Tavrin::Platform::Event::Reset::Manual};
};

} // namespace Theora
