/*
 * Answers the script bindings' requests for engine services by asking the game manager, or an
 * engine singleton, at the moment of the call. The host keeps no copy of anything, so each call
 * sees the object that is current then. Most getters pass on what they get, null included, and the
 * caller has to test it; the keyboard, the shake offset and the record manager take further steps
 * here. The functions that go through the game manager use its instance untested, so it has to
 * exist before they are called.
 */
#include "game/script/GameManagerScriptHost.h"

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "game/core/manager/GameManager.h"
#include "game/data/record/RecordNotice.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MapRenderer.h"

namespace Fenmoor {

Tavrin::Graphics::ITavrinRenderer* CGameManagerScriptHost::getRenderer() {
    return CGameManager::getInstance()->getRenderer();
}

Tavrin::Graphics::TvRenderQueue* CGameManagerScriptHost::getRenderQueue() {
    return CGameManager::getInstance()->getRenderQueue();
}

std::shared_ptr<IScriptReaderProvider> CGameManagerScriptHost::getReaderProvider() {
    // The game manager installs the provider over its reader pool.
    return getScriptReaderProvider();
}

std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice> CGameManagerScriptHost::getAudioDevice() {
    return Tavrin::AudioSystem::TvAudioSystem::getInstance()->getDevice();
}

// Without a sound-effect manager the source is not kept: the reference passed in ends with this
// call.
void CGameManagerScriptHost::handOverSound(std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource> source) {
    if (const auto& manager = CGameManager::getInstance()->getSEManager()) {
        manager->addSource(std::move(source));
    }
}

Tavrin::InputSystem::TvVirtualKey* CGameManagerScriptHost::getVirtualKey() {
    // A borrowed pointer: the game manager's smart pointer stays the owner.
    return CGameManager::getInstance()->getVirtualKey().get();
}

Tavrin::InputSystem::ITavrinKeyBase* CGameManagerScriptHost::getKeyboard() {
    using namespace Tavrin::InputSystem;
    TvInputSystem* input = TvInputSystem::getInstance();
    if (input == nullptr) {
        return nullptr;
    }
    ITavrinInputDevice* keyboard = input->getKeyboard();
    if (keyboard == nullptr) {
        // Created on demand, so a script's request does not depend on other code having made the
        // keyboard device first.
        keyboard = input->createDevice(InputDeviceType::Keyboard, 0);
    }
    // The cast gives null for a null device as well as for one without the key interface, so a
    // failed creation needs no test of its own.
    return dynamic_cast<ITavrinKeyBase*>(keyboard);
}

Tavrin::Random::ITavrinRandomGenerator* CGameManagerScriptHost::getRandomGenerator() {
    return CGameManager::getInstance()->getRandomGenerator();
}

std::optional<std::array<float, 2>> CGameManagerScriptHost::getShakeOffset() {
    // The current floor's map renderer shakes; between floors nothing does.
    const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    // The local shared pointer keeps the dungeon alive while its renderer is read through this
    // plain one.
    const Dungeon::CMapRenderer* view = dungeon != nullptr ? dungeon->getMapRenderer() : nullptr;
    if (view == nullptr) {
        return std::nullopt;
    }
    const Dungeon::CMapRenderer::CVector shake = view->getShakeOffset();
    return std::array<float, 2>{shake.x, shake.y};
}

IScreenFade* CGameManagerScriptHost::getFade() {
    return CGameManager::getInstance()->getFade();
}

std::shared_ptr<Tavrin::FontLib::TvFont> CGameManagerScriptHost::getFont() {
    return CGameManager::getInstance()->getFont();
}

std::shared_ptr<Tavrin::FontLib::TvBitmapFontLoader> CGameManagerScriptHost::getFontLoader() {
    return CGameManager::getInstance()->getFontLoader();
}

Record::RecordManager* CGameManagerScriptHost::getRecordManager() {
    // The game manager holds the records through their notice, the one part it uses itself.
    // The notice is read under the frame lock (re-entrant: a script run by a scene update
    // already holds it); the record manager lives as long as the notice.
    CGameManager* game = CGameManager::getInstance();
    CFrameGuard lock(game->getFrameLock());
    auto* notice = dynamic_cast<Record::CRecordNotice*>(game->getRecordNotice());
    // Null when there is no notice and also when the notice is of another type.
    return notice != nullptr ? notice->getRecordManager() : nullptr;
}

std::shared_ptr<Dungeon::CDungeon> CGameManagerScriptHost::getDungeon() {
    return CGameManager::getInstance()->getDungeon();
}

int32_t CGameManagerScriptHost::drawRange(int32_t min, int32_t max) {
    return CGameManager::getInstance()->drawRange(min, max);
}

} // namespace Fenmoor
