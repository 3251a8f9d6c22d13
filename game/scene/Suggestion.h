#pragma once

#include "engine/graphics/Sprite.h"
#include "engine/scene/SceneBase.h"

#include <cstdint>

namespace Fenmoor::Scene {

// The suggestion screen (type 15): a still picture with an animated strip of sixteen cells
// from the title sheet, faded in over 0.3 s; key 5 or key 11 fades it out over 0.5 s and the
// logo follows. A picture that cannot be loaded is named on the debug output and not drawn;
// the screen still fades and goes on.
class CSuggestion final : public Tavrin::SceneController::TvSceneBase {
public:
    static constexpr int32_t kDrawPriority = 9750000;
    static constexpr const char16_t* kPicturePath = u"Menu\\Logo\\Suggestion.png";
    static constexpr const char16_t* kStripPath = u"Menu\\Title\\Title.png";
    static constexpr float kFadeInSeconds = 0.3f;
    static constexpr float kFadeOutSeconds = 0.5f;
    static constexpr float kCellSeconds = 0.05f;
    static constexpr int32_t kCellCount = 16;
    // The strip's cells on the title sheet: four columns of 256 x 32 from y 766.
    static constexpr float kCellWidth = 256.0f;
    static constexpr float kCellHeight = 32.0f;
    static constexpr float kStripTop = 766.0f;

    enum eState : int32_t { State_FadeIn = 1, State_Showing = 2, State_FadeOut = 3 };

    bool initialize() override;
    bool update() override;
    bool draw() override;
    bool finalize() override { return true; }
    // Loads both pictures; `onLostDevice` releases them.
    void onLostDevice() override;
    void onResetDevice() override;

    int32_t getState() const { return m_state; }
    int32_t getFrame() const { return m_frame; }

private:
    void drawScreen();

    int32_t m_state = State_FadeIn;
    Tavrin::Graphics::TvSprite m_picture;
    Tavrin::Graphics::TvSprite m_strip;
    int32_t m_frame = 0;
    float m_timer = 0.0f;
    int32_t m_nextScene = 3;
};

} // namespace Fenmoor::Scene
