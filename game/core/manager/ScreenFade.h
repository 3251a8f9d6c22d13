#pragma once

#include <cstdint>

namespace Fenmoor {

// The game's one full-screen colour fade as the tiers below the scenes see it: the frame loop
// advances and draws it, the script table Game.Fade and the dungeon drive it. The scenes'
// fade (CFade) implements it and the application installs it in the game manager.
//
// The fade may be driven from a loader thread (a floor-setup script) while the frame loop
// updates it outside the per-frame lock, so every operation is safe from any thread.
class IScreenFade {
public:
    enum eFadeType : uint8_t { eFadeNone = 0, eFadeIn = 1, eFadeOut = 2 };
    // The colour presets of setFadeColorType / getFadeColorType (-1: any other colour).
    static constexpr int32_t kColorWhite = 0;
    static constexpr int32_t kColorBlack = 1;
    static constexpr int32_t kColorOther = -1;

    virtual ~IScreenFade() = default;

    // Starts a fade of the type over `seconds`: range 0..1, colour black, alpha 1 for a fade in
    // and 0 otherwise (type 0 thus clears the screen at once).
    virtual void start(uint8_t type, float seconds) = 0;
    // Nothing runs, range 0..0, colour black, alpha 0.
    virtual void reset() = 0;
    // The opacity range; the fade's alpha is scaled by its width (to - from).
    virtual void setRange(float from, float to) = 0;
    // Each component is the value read as unsigned, divided by 255; not clamped.
    virtual void setFadeColor(int32_t red, int32_t green, int32_t blue) = 0;
    // 1 black, 0 white; any other value leaves the colour.
    virtual void setFadeColorType(int32_t colorType) = 0;
    // 1 black, 0 white, -1 any other colour.
    virtual int32_t getFadeColorType() const = 0;
    virtual uint8_t getFadeType() const = 0;
    // True while nothing runs (type 0).
    bool isFinished() const { return getFadeType() == eFadeNone; }

    // One update pass of the frame loop with its frame time in seconds.
    virtual void update(float seconds) = 0;
    // Draws the colour over the whole viewport into the open sprite batch (nothing at alpha 0).
    virtual void draw() = 0;

    // The fade operations of the dungeon's scene side, which forwards them here.
    void startFade(int32_t type, float seconds) { start(static_cast<uint8_t>(type), seconds); }
    bool isFadeActive() const { return !isFinished(); }
    void setFadeRange(float from, float to) { setRange(from, to); }
};

} // namespace Fenmoor
