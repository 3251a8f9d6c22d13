#include "engine/movie/TheoraPlayer.h"

#include "engine/system/DebugOutput.h"
#include "engine/system/Text.h"
#include "platform/Log.h"
#include "platform/ThreadId.h"

#include <cstdio>
#include <new>

namespace Theora {

using namespace Tavrin::Graphics;
using Tavrin::Platform::kInfinite;
namespace Audio = Tavrin::Platform::Audio;

TheoraPlayer::TheoraPlayer(ITavrinRenderer* renderer, Audio::VoiceEngine* voices)
    : m_renderer(renderer), m_voices(voices) {}

TheoraPlayer::~TheoraPlayer() {
    m_feederStop.set();
    m_decoder.stop();
    if (m_feeder) {
        m_feeder->join();
        m_feeder.reset();
    }
    releaseDeviceObjects();
    m_voice.reset(); // no callback runs once the voice is gone
    m_voiceContext.reset();
    // The decoder's own destructor joins its threads before freeing its codecs.
}

bool TheoraPlayer::open(const std::u16string& path,
                        std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> reader, uint16_t x,
                        uint16_t y, uint16_t width, uint16_t height, bool startNow) {
    try {
        return openMovie(path, std::move(reader), x, y, width, height, startNow);
    } catch (const std::bad_alloc&) {
        return failOpen(path, u"no memory to open it", Failure::Told);
    }
}

bool TheoraPlayer::openMovie(const std::u16string& path,
                             std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> reader, uint16_t x,
                             uint16_t y, uint16_t width, uint16_t height, bool startNow) {
    if (!m_decoder.open(path, std::move(reader))) {
        if (m_decoder.foundNoMemory()) {
            return failOpen(path, u"no memory to read it", Failure::Told);
        }
        return false;
    }
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    if (m_decoder.hasVideo() && !recreateDeviceObjects()) {
        return failOpen(path, u"no texture for its pictures", Failure::Told);
    }
    if (m_decoder.hasAudio()) {
        const auto format = Audio::WaveFormat::pcm(static_cast<uint32_t>(m_decoder.getSampleRate()),
                                                   static_cast<uint16_t>(m_decoder.getChannels()), 16);
        m_voiceContext = std::make_unique<StreamingVoiceContext>();
        m_voice = m_voices ? m_voices->createSourceVoice(format, m_voiceContext.get(), 1.0f) : nullptr;
        if (!m_voice) {
            // A machine without a sound card: the owner skips the movie as one it does not have.
            return failOpen(path, u"no sound device for its sound", Failure::Quiet);
        }
        for (auto& buffer : m_voiceBuffers) {
            buffer.assign(AudioRing::kSamples, 0);
        }
        // Sized here: the feeder thread allocates nothing while the movie plays.
        m_feederSamples.reserve(AudioRing::kSamples);
    }
    if (startNow && !m_decoder.play()) {
        return failOpen(path, u"its decoding threads did not start", Failure::Told);
    }
    m_feederStop.reset();
    m_feederRunning.store(true);
    m_feeder = Tavrin::Platform::NativeThread::start(Tavrin::Platform::allocateThreadId(),
                                                     [this] { feederThread(); });
    if (!m_feeder) {
        m_feederRunning.store(false);
        return failOpen(path, u"its feeder thread did not start", Failure::Told);
    }
    return true;
}

// Undoes a half-done open: the decoder lets go of its reader at once. A movie that is there but
// cannot be played here (memory, threads, a texture wanting) is said on the error log, since its
// scene goes on without it; the line is built without memory where none is left.
bool TheoraPlayer::failOpen(const std::u16string& path, const char16_t* reason, Failure failure) {
    if (failure == Failure::Quiet) {
        Tavrin::Utility::debugPrint(u"movie %s not opened: %s\n", path, std::u16string(reason));
    } else {
        try {
            Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Error,
                                       "movie " + Tavrin::Utility::narrow(path) +
                                           " not opened: " + Tavrin::Utility::narrow(reason));
        } catch (const std::bad_alloc&) {
            std::fputs("movie not opened: no memory to open it\n", stderr);
            std::fflush(stderr);
        }
    }
    m_decoder.close();
    releaseDeviceObjects();
    m_voice.reset();
    m_voiceContext.reset();
    return false;
}

bool TheoraPlayer::play() {
    return m_decoder.play();
}

void TheoraPlayer::stop() {
    m_feederStop.set();
    m_decoder.stop();
}

void TheoraPlayer::feederThread() {
    if (!m_voice) {
        m_feederRunning.store(false);
        return;
    }
    m_voice->start();
    m_voice->setVolume(kVoiceVolume);
    std::vector<int16_t>& samples = m_feederSamples;
    bool stopped = false;
    while (!m_feederStop.isSignalled()) {
        // At most six buffers queued, so none of the eight is rewritten while it plays.
        while (m_voice->getState().buffersQueued >= kMaxQueued && !m_feederStop.isSignalled()) {
            Tavrin::Platform::waitAny({&m_voiceContext->bufferEndEvent(), &m_feederStop}, kInfinite);
        }
        if (m_feederStop.isSignalled()) {
            stopped = true;
            break;
        }
        const auto take = m_decoder.takeAudio(samples, m_feederStop);
        if (take != TheoraDecoder::AudioTake::Taken) {
            stopped = take == TheoraDecoder::AudioTake::Stopped;
            break;
        }
        auto& buffer = m_voiceBuffers[static_cast<size_t>(m_nextVoiceBuffer)];
        buffer.assign(samples.begin(), samples.end());
        Audio::AudioBuffer submit;
        submit.audioBytes = static_cast<uint32_t>(buffer.size() * sizeof(int16_t));
        submit.audioData = reinterpret_cast<const uint8_t*>(buffer.data());
        m_voice->submitSourceBuffer(submit);
        m_nextVoiceBuffer = (m_nextVoiceBuffer + 1) % kVoiceBuffers;
    }
    // A movie whose sound ran out plays what is queued to its end; a stopped one is cut.
    while (!stopped && !m_feederStop.isSignalled() && m_voice->getState().buffersQueued > 0) {
        Tavrin::Platform::waitAny({&m_voiceContext->bufferEndEvent(), &m_feederStop}, 100);
    }
    m_voice->stop();
    m_voice->flushSourceBuffers();
    m_feederRunning.store(false);
}

void TheoraPlayer::releaseDeviceObjects() {
    m_texture.reset();
}

bool TheoraPlayer::recreateDeviceObjects() {
    if (m_renderer == nullptr || !m_decoder.hasVideo()) {
        return false;
    }
    const int frameWidth = m_decoder.getFrameWidth(), frameHeight = m_decoder.getFrameHeight();
    ITavrinTextureManager* textures = m_renderer->getTextureManager();
    if (textures == nullptr ||
        tvFailed(textures->createDynamicTexture(m_texture.put(), static_cast<uint32_t>(frameWidth),
                                                static_cast<uint32_t>(frameHeight)))) {
        return false;
    }
    const float w = m_width ? m_width : static_cast<float>(frameWidth);
    const float h = m_height ? m_height : static_cast<float>(frameHeight);
    m_target = {static_cast<float>(m_x), static_cast<float>(m_y), m_x + w, m_y + h};
    m_frameSerial = 0; // upload the newest picture into the new texture
    return true;
}

void TheoraPlayer::draw() {
    if (!m_texture || m_renderer == nullptr) {
        return;
    }
    // Uploaded from the decoder's own picture: the texture's copy is the only one. The
    // renderer's lock is taken inside the decoder's; the picture thread never takes the
    // renderer's, so the two cannot wait on each other.
    const int32_t pitch = m_decoder.getFrameWidth() * 4;
    m_decoder.useFrame(m_frameSerial, [&](const uint32_t* pixels) {
        m_texture->update(pixels, pitch, TvTextureFormats::eX8R8G8B8);
    });
    ITavrinSprite* sprite = m_renderer->getSprite();
    if (sprite == nullptr) {
        return;
    }
    // Texture times white diffuse, alpha-blended: the picture as it is.
    const TvSpriteStateScope state(sprite);
    sprite->draw(m_texture.get(), m_target, nullptr);
    sprite->flush();
}

} // namespace Theora
