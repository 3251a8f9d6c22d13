#pragma once

#include "engine/input/InputDevice.h"
#include "engine/scene/SceneBase.h"
#include "engine/sprite/ZimObject.h"
#include "game/scene/DebugText.h"
#include "game/scene/DeveloperInput.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Fenmoor::Scene {

// Developer test (type 22): a walking figure (a sprite animation of 24 steps, six per
// direction) steered with the arrow keys and edited from the keyboard: R resets scale and
// rotation, A swaps the two textures, S/D with Up/Down scale/rotate every step, Z/X/C stop,
// play and pause, Space steps one frame time at a time once step mode is on.
class CPellowTest final : public Tavrin::SceneController::TvSceneBase {
public:
    static constexpr int32_t kDrawPriority = 6000000;
    static constexpr int32_t kFontHeight = 16;
    static constexpr const char16_t* kFrontPicture = u"sample/tomla_d.png";
    static constexpr const char16_t* kWalkPicture = u"sample/tomla.png";
    static constexpr float kWalkStep = 3.2f;
    static constexpr float kScaleStep = 0.025f;
    static constexpr float kRotationStep = 0.02617993950843811f; // 1.5 degrees
    // Chips of the walk cycle, six steps per direction: up, right, down, left.
    static constexpr uint32_t kWalkChips[24] = {0, 1, 2,  3,  2,  1, 4,  5,  6,  7,  6,  5,
                                                8, 9, 10, 11, 10, 9, 12, 13, 14, 15, 14, 13};

    explicit CPellowTest(std::shared_ptr<IDeveloperInput> input = makeEngineInput());

    bool initialize() override;
    bool update() override;
    bool draw() override;

    const Tavrin::PellowLib::TvZimObject& getObject() const { return m_object; }
    float getX() const { return m_x; }
    float getY() const { return m_y; }
    int32_t getDirection() const { return m_direction; }
    bool isStepMode() const { return m_stepMode; }
    std::vector<CDebugTextLine> getTextLines() const;

private:
    // The editing keys; true when S or D was held (the walk keys are skipped then).
    bool updateEditing(Tavrin::InputSystem::ITavrinKeyBase& keyboard, float seconds);
    void updateWalking(Tavrin::InputSystem::ITavrinKeyBase& keyboard);
    void drawScene();

    std::shared_ptr<IDeveloperInput> m_input;
    Tavrin::InputSystem::ITavrinKeyBase* m_keyboard = nullptr;
    CDebugText m_text;
    Tavrin::PellowLib::TvZimObject m_object;
    float m_x = 0.0f;
    float m_y = 0.0f;
    int32_t m_direction = 2;
    bool m_stepMode = false;
};

} // namespace Fenmoor::Scene
