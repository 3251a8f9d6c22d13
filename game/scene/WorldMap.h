#pragma once

#include "engine/scene/SceneBase.h"

#include <cstdint>
#include <memory>

namespace Fenmoor {
class CScriptController;
}

namespace Fenmoor::Scene {

// The world map, the hub between expeditions. Everything it shows and does lives in the script
// "Script/WorldMap/WorldMap.lua": the scene gives it the boot mode the previous scene left in
// the world-map hand-over block and a global `save()`, fades in, and from then on updates and
// draws it every frame and asks it which scene to go to.
class CWorldMap final : public Tavrin::SceneController::TvSceneBase {
public:
    static constexpr const char16_t* kScriptPath = u"Script/WorldMap/WorldMap.lua";
    static constexpr uint32_t kChunkBufferSize = 2097152;
    static constexpr int32_t kScriptPriority = 7000000;
    static constexpr float kFadeInSeconds = 0.5f;
    static constexpr int32_t kSaveSlot = 0;
    // The story values the scene writes: the boot mode, and the flag the dungeon clears.
    static constexpr uint32_t kBootModeInteger = 18;
    static constexpr uint32_t kDungeonEntryFlag = 512;

    ~CWorldMap() override;

    bool initialize() override;
    bool update() override;
    bool draw() override;

    bool isWaitingForFade() const { return m_bWaitFade; }
    const std::shared_ptr<CScriptController>& getScriptController() const { return m_pScript; }

private:
    // What the fade's follow-up holds of the scene: cleared when it goes.
    std::shared_ptr<CWorldMap*> m_pSelf = std::make_shared<CWorldMap*>(this);
    std::shared_ptr<CScriptController> m_pScript;
    bool m_bWaitFade = true;
};

} // namespace Fenmoor::Scene
