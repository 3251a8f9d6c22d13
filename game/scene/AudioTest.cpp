/*
 * Lets a developer play four sound sources by hand, three waves and one Vorbis stream, each on its
 * own arrow key. initialize has to succeed before update runs, as update uses the sources without
 * a null check. draw only queues the caption.
 */
#include "game/scene/AudioTest.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/core/manager/GameManager.h"

namespace Fenmoor::Scene {

namespace {

namespace Keys = KeyboardKeys;
namespace Audio = Tavrin::AudioSystem;

// The arrow key of each source.
constexpr uint32_t kSourceKeys[] = {Keys::Up, Keys::Right, Keys::Down, Keys::Left};

} // namespace

CAudioTest::CAudioTest(std::shared_ptr<IDeveloperInput> input,
                       std::shared_ptr<Audio::ITavrinAudioDevice> device)
    : m_input(std::move(input)), m_device(std::move(device)) {}

bool CAudioTest::initialize() {
    using Tavrin::InputSystem::InputDeviceType;
    m_keyboard = m_input ? keysOf(m_input->createDevice(InputDeviceType::Keyboard, 0)) : nullptr;
    if (m_keyboard == nullptr || !m_text.create(kFontHeight)) {
        return false;
    }
    // A device given to the constructor wins; the audio system's own is looked up only without
    // one.
    if (!m_device) {
        if (Audio::TvAudioSystem* audio = Audio::TvAudioSystem::getInstance()) {
            m_device = audio->getDevice();
        }
    }
    if (!m_device) {
        return false;
    }
    CGameManager* game = CGameManager::getInstance();
    // The order of creation fixes the keys: Up, Right and Down for these three, Left for the music
    // added last.
    for (int i = 0; i < 3; ++i) {
        m_sources.push_back(m_device->createAudioSource(kSoundPath, game->getReaderPool().leaseStreamReader(),
                                                        Audio::kAudioSourceWave, 0.0f));
    }
    // The stream keeps a reader of its own for its whole life.
    m_sources.push_back(
        m_device->createAudioSource(kMusicPath, game->mountArchives(), Audio::kAudioSourceVorbis, 0.0f));
    for (const auto& source : m_sources) {
        if (!source) {
            return false;
        }
    }
    return true;
}

bool CAudioTest::update() {
    const float seconds = CGameManager::getInstance()->getFrameStep();
    if (m_device) {
        m_device->update(seconds);
    }
    if (m_keyboard == nullptr) {
        return true;
    }
    const bool playOn = m_keyboard->isPress(Keys::Z);
    // The index pairs a source with its key, so a fifth source would read past the end of
    // kSourceKeys.
    for (size_t i = 0; i < m_sources.size(); ++i) {
        if (m_keyboard->isPush(kSourceKeys[i])) {
            if (playOn) {
                m_sources[i]->play(0.0f);
            } else {
                m_sources[i]->playNew();
            }
        }
    }
    // Runs after the arrow keys, so Space pushed in the same frame as an arrow also stops the
    // source just started.
    if (m_keyboard->isPush(Keys::Space)) {
        for (const auto& source : m_sources) {
            source->stop(0.0f);
        }
    }
    return true;
}

bool CAudioTest::draw() {
    if (Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue()) {
        // The queued call captures this, so the scene has to stay alive until the queue has run
        // it.
        queue->addRenderQueue(kDrawPriority, [this] { m_text.drawLines(getTextLines()); });
    }
    return true;
}

std::vector<CDebugTextLine> CAudioTest::getTextLines() const {
    return {{10, 10, kCaption}};
}

} // namespace Fenmoor::Scene
