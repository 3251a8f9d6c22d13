#pragma once

#include "game/script/ScriptHost.h"

namespace Fenmoor {

// The bindings' services in the running game: the game manager's renderer, render queue,
// reader pool, sound-effect manager, virtual key, random generator and fade, the audio system's
// device, the input system's keyboard, the record manager behind the record notice, and the
// current dungeon with the game manager's floor draws.
class CGameManagerScriptHost final : public IScriptHost {
public:
    Tavrin::Graphics::ITavrinRenderer* getRenderer() override;
    Tavrin::Graphics::TvRenderQueue* getRenderQueue() override;
    std::shared_ptr<IScriptReaderProvider> getReaderProvider() override;
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice> getAudioDevice() override;
    void handOverSound(std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource> source) override;
    Tavrin::InputSystem::TvVirtualKey* getVirtualKey() override;
    Tavrin::InputSystem::ITavrinKeyBase* getKeyboard() override;
    Tavrin::Random::ITavrinRandomGenerator* getRandomGenerator() override;
    std::optional<std::array<float, 2>> getShakeOffset() override;
    Record::RecordManager* getRecordManager() override;
    IScreenFade* getFade() override;
    std::shared_ptr<Tavrin::FontLib::TvFont> getFont() override;
    std::shared_ptr<Tavrin::FontLib::TvBitmapFontLoader> getFontLoader() override;
    std::shared_ptr<Dungeon::CDungeon> getDungeon() override;
    int32_t drawRange(int32_t min, int32_t max) override;
};

} // namespace Fenmoor
