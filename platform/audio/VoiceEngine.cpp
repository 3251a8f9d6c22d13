/*
 * Puts the engine and its voices in front of one shared Mixer, which does the locking, mixing and
 * callbacks. A mastering voice must exist before a source voice can be made, since the mixer
 * refuses voices without a master. Each voice shares ownership of the mixer, so it may outlive the
 * engine; after shutdown its start, stop, flush and submit calls answer InvalidCall.
 */
#include "platform/audio/VoiceEngine.h"

#include "platform/audio/AudioOutputs.h"
#include "platform/audio/Mixer.h"

namespace Tavrin::Platform::Audio {

SourceVoice::SourceVoice(std::shared_ptr<Mixer> mixer, std::unique_ptr<VoiceData> data)
    : m_mixer(std::move(mixer)), m_data(std::move(data)) {}

SourceVoice::~SourceVoice() {
    // Must run while m_data still lives: the mixer holds a raw pointer to it, and this also drops
    // the voice's undelivered events.
    m_mixer->removeVoice(m_data.get());
}

VoiceResult SourceVoice::start() {
    return m_mixer->start(*m_data);
}

VoiceResult SourceVoice::stop() {
    return m_mixer->stop(*m_data);
}

VoiceResult SourceVoice::flushSourceBuffers() {
    return m_mixer->flush(*m_data);
}

VoiceResult SourceVoice::submitSourceBuffer(const AudioBuffer& buffer) {
    return m_mixer->submit(*m_data, buffer);
}

VoiceState SourceVoice::getState() const {
    return m_mixer->state(*m_data);
}

void SourceVoice::setVolume(float volume) {
    m_mixer->setVolume(*m_data, volume);
}

float SourceVoice::getVolume() const {
    return m_mixer->getVolume(*m_data);
}

const WaveFormat& SourceVoice::format() const {
    return m_data->format;
}

MasteringVoice::MasteringVoice(std::shared_ptr<Mixer> mixer) : m_mixer(std::move(mixer)) {}

MasteringVoice::~MasteringVoice() {
    // Source voices stay registered and go on from where they stood if a new master is opened.
    m_mixer->closeMaster();
}

void MasteringVoice::setVolume(float volume) {
    m_mixer->setMasterVolume(volume);
}

float MasteringVoice::getVolume() const {
    return m_mixer->getMasterVolume();
}

uint32_t MasteringVoice::sampleRate() const {
    return m_mixer->sampleRate();
}

uint16_t MasteringVoice::channels() const {
    return m_mixer->channels();
}

VoiceEngine::VoiceEngine(std::shared_ptr<Mixer> mixer) : m_mixer(std::move(mixer)) {}

VoiceEngine::~VoiceEngine() {
    // Voices may keep the mixer alive, so the output is closed here rather than left to the
    // mixer's destructor.
    shutdown();
}

std::shared_ptr<VoiceEngine> VoiceEngine::create() {
    return std::shared_ptr<VoiceEngine>(new VoiceEngine(std::make_shared<Mixer>(createAudioOutput())));
}

std::unique_ptr<MasteringVoice> VoiceEngine::createMasteringVoice() {
    // Fails while another master is open, after shutdown, or when the output does not open.
    if (!m_mixer->openMaster()) {
        return nullptr;
    }
    return std::unique_ptr<MasteringVoice>(new MasteringVoice(m_mixer));
}

std::unique_ptr<SourceVoice> VoiceEngine::createSourceVoice(const WaveFormat& format, VoiceCallback* callback,
                                                            float /*maxFrequencyRatio*/) {
    auto data = std::make_unique<VoiceData>();
    data->format = format;
    data->callback = callback;
    // Moving the unique_ptr below leaves the heap object in place, so the pointer the mixer
    // registers stays valid.
    VoiceData* raw = data.get();
    if (!m_mixer->addVoice(raw)) {
        return nullptr;
    }
    return std::unique_ptr<SourceVoice>(new SourceVoice(m_mixer, std::move(data)));
}

void VoiceEngine::shutdown() {
    m_mixer->shutdown();
}

} // namespace Tavrin::Platform::Audio
