#pragma once

#include "game/ui/effect/Effect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::FontLib {
class TvFontRenderer;
}

namespace Fenmoor {

// A text over an actor whose characters hop up one after another, hold a moment and vanish:
// damage numbers, "miss", counters. It follows the actor (found by unique id in the current
// floor's turn order) and finishes once the actor is gone or no character is left.
class CPopupText final : public CEffect {
public:
    struct CPoint {
        float x = 0.0f;
        float y = 0.0f;
    };

    // The motion every caller in the game uses.
    static constexpr CPoint kVelocity{0.0f, -10.0f};
    static constexpr CPoint kAcceleration{0.0f, 2.0f};
    static constexpr float kHold = 0.25f;
    static constexpr float kStagger = 0.02f;
    static constexpr float kFirstDelay = 0.2f;
    // The drawing layer "OverMiniMap".
    static constexpr uint32_t kDrawPriority = 7250000;

    // One character of the text.
    struct CPopupTextInfo {
        std::u16string text;
        CPoint position;     // relative to the actor's draw position
        CPoint velocity;     // pixels per update
        CPoint acceleration; // added to the velocity each update
        CPoint endVelocity;  // where the hop lands
        float hold = 0.0f;   // seconds shown after landing
        float delay = 0.0f;  // seconds before it shows and moves
    };

    // Measured with the current floor's font renderer, which the popup keeps for its drawing.
    CPopupText(uint32_t targetID, const std::u16string& text, const CPoint& velocity,
               const CPoint& acceleration, float hold, float stagger, float firstDelay);
    // The number written with "%d".
    CPopupText(uint32_t targetID, int32_t number, const CPoint& velocity, const CPoint& acceleration,
               float hold, float stagger, float firstDelay);

    void update(float dt) override;
    void draw() override;
    bool isFinished() const override { return m_finished; }

    const std::vector<CPopupTextInfo>& getCharacters() const { return m_characters; }

private:
    std::shared_ptr<Tavrin::FontLib::TvFontRenderer> m_font;
    bool m_finished = false;
    uint32_t m_targetID;
    std::vector<CPopupTextInfo> m_characters;
};

} // namespace Fenmoor
