/*
 * Turns a named stream into a source that plays on the platform's voice engine, and hands out a
 * null source when that fails, so createAudioSource returns an object either way. Real sources
 * need a successful initialize first; terminate shuts the engine down. Loaded waves are shared
 * between the bank and their sources, so a use count of 1 marks a wave that only the bank holds.
 * One lock guards the engine, the bank and the source list, and nested calls on the same thread
 * take it again.
 */
#include "engine/audio/xaudio2/XAudio2Device.h"

#include "engine/audio/NullAudioSource.h"
#include "engine/audio/xaudio2/WaveFile.h"
#include "engine/audio/xaudio2/XAudio2Source.h"
#include "engine/audio/xaudio2/XAudio2SourceVorbis.h"
#include "engine/system/DebugOutput.h"
#include "engine/system/PreparedSet.h"
#include "engine/thread/COMInitialize.h"

namespace Tavrin::AudioSystem::XAudio2 {

using Thread::TvCriticalLock;

XAudio2Device::XAudio2Device(float startupMasterVolume) : m_volume(startupMasterVolume) {}

XAudio2Device::~XAudio2Device() {
    terminate();
}

bool XAudio2Device::initialize() {
    TvCriticalLock lock(m_lock);
    // A thread the thread manager does not know (-2) counts as initialised all the same,
    // only without clean-up at its end.
    const TvResult com = Utility::TvCOMInitalize::getInstance()->initialize();
    if (failed(com) && com != -2) {
        return false;
    }
    auto engine = Platform::Audio::VoiceEngine::create();
    // The old engine is untouched so far: a failure here leaves a device that was already running
    // as it was.
    if (!engine) {
        return false;
    }
    // The mastering voice goes before the engine it was created from is shut down.
    m_master.reset();
    if (m_engine) {
        m_engine->shutdown();
    }
    m_engine = std::move(engine);
    m_master = m_engine->createMasteringVoice();
    if (!m_master) {
        m_engine->shutdown();
        m_engine.reset();
        return false;
    }
    const float volume = m_volume;
    // Cleared first, because setMasterVolume passes the volume to the voice only when not muted. A
    // mute therefore does not outlast a new initialize.
    m_muted = false;
    setMasterVolume(volume);
    return true;
}

void XAudio2Device::terminate() {
    TvCriticalLock lock(m_lock);
    clearCache();
    m_master.reset();
    if (m_engine) {
        // Voices of sources still alive turn inert; the sources stay safe to use and destroy.
        m_engine->shutdown();
        m_engine.reset();
    }
}

void XAudio2Device::update(float seconds) {
    TvCriticalLock lock(m_lock);
    // A fade that ends stops its source, which never removes a source from the list.
    for (XAudio2Source* source : m_sources) {
        source->update(seconds);
    }
}

void XAudio2Device::addSource(XAudio2Source* source) {
    TvCriticalLock lock(m_lock);
    // The list holds plain pointers: a source enters it in its constructor and must leave it in
    // its destructor.
    m_sources.push_back(source);
}

void XAudio2Device::removeSource(XAudio2Source* source) {
    TvCriticalLock lock(m_lock);
    // Removing an absent source does nothing. A Vorbis source relies on this: its own destructor
    // removes it, then the base destructor does so again.
    m_sources.remove(source);
}

std::shared_ptr<ITavrinAudioSource>
XAudio2Device::createWaveSource(const std::u16string& name, IO::StreamIO::ITavrinStreamReader& reader) {
    if (!reader.open(name)) {
        return nullptr;
    }
    uint8_t header[kWaveHeaderSize] = {};
    Platform::Audio::WaveFormat format;
    uint32_t dataSize = 0;
    uint32_t count = 0;
    // A short read is a failure too, since the header would be parsed with zeros in place of the
    // missing bytes.
    if (!reader.read(header, kWaveHeaderSize, &count) || count != kWaveHeaderSize ||
        !parseWaveHeader(header, reader.getSize(), format, dataSize)) {
        reader.close();
        return nullptr;
    }
    auto wave = std::make_shared<WaveContainer>();
    wave->format = format;
    if (!wave->allocate(dataSize) || !reader.setPosition(static_cast<int32_t>(kWaveHeaderSize)) ||
        (dataSize > 0 && (!reader.read(wave->data.get(), dataSize, &count) || count != dataSize))) {
        reader.close();
        return nullptr;
    }
    auto source = std::make_shared<XAudio2Source>(shared_from_this(), m_engine, kAudioSourceWave);
    // A wave without samples is refused here, before a voice is created for it.
    if (dataSize == 0 || !source->create(wave)) {
        source.reset();
        reader.close();
        return nullptr;
    }
    reader.close();
    m_bank.emplace(name, wave); // an entry already under that name stays
    return source;
}

std::shared_ptr<ITavrinAudioSource>
XAudio2Device::createWaveSource(const std::u16string& name, std::shared_ptr<std::vector<uint8_t>> bytes) {
    Platform::Audio::WaveFormat format;
    uint32_t dataSize = 0;
    if (bytes->size() < kWaveHeaderSize ||
        !parseWaveHeader(std::span<const uint8_t>(bytes->data(), kWaveHeaderSize),
                         static_cast<uint32_t>(bytes->size()), format, dataSize) ||
        bytes->size() - kWaveHeaderSize < dataSize) {
        return nullptr;
    }
    auto wave = std::make_shared<WaveContainer>();
    wave->format = format;
    // The samples stay where they were read, in the file's bytes.
    uint8_t* samples = bytes->data() + kWaveHeaderSize;
    // This pointer shares ownership of the whole vector but points 44 bytes into it, so the file's
    // bytes live as long as the wave. `samples` is taken beforehand because the move leaves
    // `bytes` empty.
    wave->data = std::shared_ptr<uint8_t[]>(std::move(bytes), samples);
    wave->size = dataSize;
    auto source = std::make_shared<XAudio2Source>(shared_from_this(), m_engine, kAudioSourceWave);
    if (dataSize == 0 || !source->create(wave)) {
        return nullptr;
    }
    m_bank.emplace(name, wave); // an entry already under that name stays
    return source;
}

void XAudio2Device::setPreparedWaves(std::shared_ptr<TvPreparedEntries> waves) {
    TvCriticalLock lock(m_lock);
    m_preparedWaves = std::move(waves);
}

std::shared_ptr<ITavrinAudioSource> XAudio2Device::createAudioSource(const std::u16string& name,
                                                                     AudioStreamReader reader, int32_t kind,
                                                                     float startSeconds) {
    // A wave read ahead is taken without the device's lock: it may still be on its way.
    std::shared_ptr<std::vector<uint8_t>> prepared;
    if (reader && kind == kAudioSourceWave) {
        std::shared_ptr<TvPreparedEntries> waves;
        {
            TvCriticalLock lock(m_lock);
            // The copy keeps the set alive during take, even if setPreparedWaves replaces it
            // meanwhile.
            waves = m_preparedWaves;
        }
        prepared = waves ? waves->take(name) : nullptr;
    }
    TvCriticalLock lock(m_lock);
    std::shared_ptr<ITavrinAudioSource> source;
    if (reader && m_engine) {
        if (kind == kAudioSourceWave) {
            // Prepared bytes that turn out to be unusable are not read again through the reader;
            // the result is then a null source.
            source = prepared ? createWaveSource(name, std::move(prepared)) : createWaveSource(name, *reader);
        } else if (kind == kAudioSourceVorbis) {
            auto stream = std::make_shared<XAudio2SourceVorbis>(shared_from_this(), m_engine);
            if (stream->open(name, reader, startSeconds)) {
                source = stream;
            } else {
                // The source was handed the reader, so it is destroyed before the reader is
                // closed.
                stream.reset();
                reader->close();
            }
        }
    }
    // Also reached without a reader, without an engine, or for a kind that is neither wave nor
    // Vorbis.
    if (!source) {
        Utility::debugPrint(u"audio source not created: %s (kind %d)\n", name, kind);
        source = std::make_shared<TvNullAudioSource>(static_cast<uint32_t>(kind));
    }
    return source;
}

std::shared_ptr<ITavrinAudioSource> XAudio2Device::createNullAudioSource(const std::u16string&,
                                                                         int32_t kind) {
    TvCriticalLock lock(m_lock);
    return std::make_shared<TvNullAudioSource>(static_cast<uint32_t>(kind));
}

// The bank is also filled by createAudioSource, which loader threads may call: its
// operations take the device lock too.
void XAudio2Device::clearCache() {
    TvCriticalLock lock(m_lock);
    // Only the bank's references go; a source that still plays a wave keeps it alive through its
    // own.
    m_bank.clear();
}

void XAudio2Device::cleanUpCache() {
    TvCriticalLock lock(m_lock);
    // A source on another thread may let go of its wave during the sweep; that entry then simply
    // stays until the next one.
    std::erase_if(m_bank, [](const auto& entry) { return entry.second.use_count() == 1; });
}

bool XAudio2Device::isCached(const std::u16string& name) {
    TvCriticalLock lock(m_lock);
    return m_bank.contains(name);
}

void XAudio2Device::uncache(const std::u16string& name) {
    TvCriticalLock lock(m_lock);
    auto it = m_bank.find(name);
    // A wave still held by a source stays in the bank, so isCached can remain true after this
    // call.
    if (it != m_bank.end() && it->second.use_count() == 1) {
        m_bank.erase(it);
    }
}

void XAudio2Device::stopAll() {
    TvCriticalLock lock(m_lock);
    for (XAudio2Source* source : m_sources) {
        // Zero means no fade. A wave source can be played again afterwards, but a Vorbis source
        // closes its decoder, and its play then returns false.
        source->stop(0.0f);
    }
}

void XAudio2Device::setMasterVolume(float volume) {
    m_volume = volume;
    // While muted the volume is only remembered: the output stays silent until unmuted.
    if (m_master && !m_muted) {
        m_master->setVolume(volume);
    }
}

float XAudio2Device::getMasterVolume() {
    // Reads the voice and not `m_volume`, so a volume set while muted does not show here until the
    // mute ends.
    return m_master ? m_master->getVolume() : 0.0f;
}

void XAudio2Device::setMute(bool mute) {
    // Acts only on a change: muting at 0.8 saves 0.8 and silences the voice, and a second mute
    // would save that silence over it.
    if (mute && !m_muted) {
        m_muted = true;
        if (m_master) {
            m_volume = m_master->getVolume();
            m_master->setVolume(0.0f);
        }
    } else if (!mute && m_muted) {
        m_muted = false;
        if (m_master) {
            // Restores the latest volume asked for: muted at 0.8, then set to 0.5 while muted, the
            // output returns at 0.5.
            m_master->setVolume(m_volume);
        }
    }
}

bool XAudio2Device::isMute() {
    return m_muted;
}

} // namespace Tavrin::AudioSystem::XAudio2
