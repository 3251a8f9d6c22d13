#pragma once

#include "engine/graphics/TavrinGraphics.h"
#include "game/core/manager/ScreenFade.h"

#include <cstdint>
#include <mutex>

namespace Fenmoor {

// The game's one full-screen colour fade, held by the game manager for the whole run. A fade
// in runs alpha from (to - from) down to 0, a fade out from 0 up to (to - from), along the
// smooth-step curve; every step is computed in single precision, as stored. A finished fade
// keeps its last alpha: a fade out leaves the screen covered until the next start or reset.
//
// A small lock of its own guards every operation: the frame loop updates it outside the
// per-frame lock while a floor-setup script on a loader thread may start it.
class CFade final : public IScreenFade {
public:
    // The progress curves: 1 sine, 2 one minus cosine, 3 smooth-step, other values linear.
    static constexpr int8_t kSmoothStepCurve = 3;

    // `renderer` (not owned) is what `draw` fills into; null draws nothing.
    explicit CFade(Tavrin::Graphics::ITavrinRenderer* renderer = nullptr) : m_renderer(renderer) {}
    CFade(const CFade&) = delete;
    CFade& operator=(const CFade&) = delete;

    void start(uint8_t type, float seconds) override;
    void reset() override;
    void setRange(float from, float to) override;
    void setFadeColor(int32_t red, int32_t green, int32_t blue) override;
    void setFadeColorType(int32_t colorType) override;
    int32_t getFadeColorType() const override;
    uint8_t getFadeType() const override;
    void update(float seconds) override;
    void draw() override;

    // What the fade would draw now: the colour with its alpha.
    Tavrin::Graphics::TvColor getColor() const;
    float getAlpha() const { return getColor().a; }

private:
    // Alpha at the shaped progress p for the running type.
    void applyProgress(float p);
    float shape(float p) const;

    mutable std::mutex m_lock;
    Tavrin::Graphics::ITavrinRenderer* m_renderer;
    uint8_t m_type = eFadeNone;
    int8_t m_curve = kSmoothStepCurve;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    float m_from = 0.0f;
    float m_to = 0.0f;
    float m_red = 0.0f;
    float m_green = 0.0f;
    float m_blue = 0.0f;
    float m_alpha = 0.0f;
};

} // namespace Fenmoor
