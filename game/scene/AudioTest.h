#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/input/InputDevice.h"
#include "engine/scene/SceneBase.h"
#include "game/scene/DebugText.h"
#include "game/scene/DeveloperInput.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Fenmoor::Scene {

// Developer test (type 21): four sound sources played from the keyboard. Up, Right, Down and
// Left start source 0 to 3 from the beginning, or with Z held play them on; Space stops all.
// Sources 0 to 2 are "SE/jg000.wav", source 3 streams "BGM/test2.ogg".
class CAudioTest final : public Tavrin::SceneController::TvSceneBase {
public:
    static constexpr int32_t kDrawPriority = 6000000;
    static constexpr int32_t kFontHeight = 12;
    static constexpr const char16_t* kSoundPath = u"SE/jg000.wav";
    static constexpr const char16_t* kMusicPath = u"BGM/test2.ogg";
    static constexpr const char16_t* kCaption = u"カーソルキーを押すと音が鳴るよ。";

    // `device` null: the audio system's device.
    explicit CAudioTest(std::shared_ptr<IDeveloperInput> input = makeEngineInput(),
                        std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice> device = nullptr);

    bool initialize() override;
    bool update() override;
    bool draw() override;

    Tavrin::AudioSystem::ITavrinAudioSource* getSource(size_t index) const {
        return index < m_sources.size() ? m_sources[index].get() : nullptr;
    }
    std::vector<CDebugTextLine> getTextLines() const;

private:
    std::shared_ptr<IDeveloperInput> m_input;
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice> m_device;
    Tavrin::InputSystem::ITavrinKeyBase* m_keyboard = nullptr;
    CDebugText m_text;
    std::vector<std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource>> m_sources;
};

} // namespace Fenmoor::Scene
