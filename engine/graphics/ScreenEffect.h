#pragma once

#include "engine/graphics/TavrinGraphics.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <utility>

namespace Tavrin::Graphics {

// A full-screen overlay that runs for a while and then reports completion to the callbacks
// its creator registered. Idle after construction, active after a successful `start`, idle
// again after `finish`; with the remove-when-finished flag a finished effect is also expired:
// it cannot start again and its controller drops it.
class TvScreenEffect {
public:
    using Callback = std::function<void()>;

    TvScreenEffect() = default;
    // An effect destroyed while active still finishes, so its callbacks run.
    virtual ~TvScreenEffect();
    TvScreenEffect(const TvScreenEffect&) = delete;
    TvScreenEffect& operator=(const TvScreenEffect&) = delete;

    virtual void update(ITavrinRenderer* renderer, float dt) = 0;
    virtual void draw(ITavrinRenderer* renderer) = 0;

    // False, changing nothing, once expired; otherwise active = onStart().
    bool start();
    // Nothing when not active. Else onFinish, inactive, expired when asked for, then every
    // callback once in order of addition (they stay registered).
    void finish();
    // Returns the callback's identifier: 1 for the first, then 2, 3 and so on.
    uint32_t addCallback(Callback callback);
    // Forgets every callback (the controller's teardown, when their receivers are gone).
    void clearCallbacks();

    uint32_t getPriority() const { return m_priority; }
    void setPriority(uint32_t priority) { m_priority = priority; }
    bool isActive() const { return m_active; }
    bool isExpired() const { return m_expired; }
    bool isRemoveWhenFinished() const { return m_removeWhenFinished; }
    void setRemoveWhenFinished(bool remove) { m_removeWhenFinished = remove; }

protected:
    virtual bool onStart() { return true; }
    virtual void onFinish() {}

private:
    uint32_t m_priority = 0;
    bool m_active = false;
    bool m_removeWhenFinished = false;
    bool m_expired = false;
    uint32_t m_callbackCounter = 0;
    std::list<std::pair<uint32_t, Callback>> m_callbacks;
};

// The colour fade: fade out takes the picture to the colour, fade in brings it back.
class TvFadeScreenEffect : public TvScreenEffect {
public:
    enum FadeType : int32_t { eFadeOut = 0, eFadeIn = 1 };

    TvFadeScreenEffect();
    // Type 0 starts a fade out, 1 a fade in; any other type leaves the effect unstarted.
    TvFadeScreenEffect(int32_t fadeType, float fadeTime, float delayTime, bool removeWhenFinished);

    // Peak alpha 1, black, fade out, all times and the alpha 0.
    void reset();
    // Nothing when the fade time is exactly 0; else restarts the fade in that direction.
    void fadeOut(float fadeTime, float delayTime);
    void fadeIn(float fadeTime, float delayTime);

    void update(ITavrinRenderer* renderer, float dt) override;
    void draw(ITavrinRenderer* renderer) override;

    float getPeakAlpha() const { return m_peakAlpha; }
    void setPeakAlpha(float alpha) { m_peakAlpha = alpha; }
    TvColor getColor() const { return {m_red, m_green, m_blue, m_alpha}; }
    void setColor(float red, float green, float blue) {
        m_red = red;
        m_green = green;
        m_blue = blue;
    }
    int32_t getFadeType() const { return m_fadeType; }
    float getFadeTime() const { return m_fadeTime; }
    float getDelayTime() const { return m_delayTime; }
    float getElapsedTime() const { return m_elapsedTime; }
    float getAlpha() const { return m_alpha; }
    // Whether `draw` puts the overlay on screen now (active and past the delay).
    bool isVisible() const { return isActive() && m_delayTime <= 0.0f; }

private:
    void startFade(int32_t type, float fadeTime, float delayTime, float startAlpha);

    float m_peakAlpha = 1.0f;
    float m_red = 0.0f, m_green = 0.0f, m_blue = 0.0f;
    int32_t m_fadeType = eFadeOut;
    float m_fadeTime = 0.0f;
    float m_delayTime = 0.0f;
    float m_elapsedTime = 0.0f;
    float m_alpha = 0.0f;
};

// Draws a texture over the whole viewport with a white diffuse colour while active. A
// source of four 1.0 values means the whole texture.
class TvFillImageScreenEffect : public TvScreenEffect {
public:
    TvFillImageScreenEffect(ITavrinTexture* texture, const TvRectangle& source = {1.0f, 1.0f, 1.0f, 1.0f});
    ~TvFillImageScreenEffect() override;

    void update(ITavrinRenderer* renderer, float dt) override;
    void draw(ITavrinRenderer* renderer) override;

private:
    TvTexturePtr m_texture;
    TvRectangle m_source;
};

// The game's screen effects: updated each frame, drawn from the render queue.
class TvScreenEffectController {
public:
    TvScreenEffectController() = default;
    // Forgets every effect's callbacks first (the scenes they would call may be gone by
    // now), then releases the effects.
    virtual ~TvScreenEffectController();
    TvScreenEffectController(const TvScreenEffectController&) = delete;
    TvScreenEffectController& operator=(const TvScreenEffectController&) = delete;

    void add(std::shared_ptr<TvScreenEffect> effect);
    // Updates each effect in order and drops those that expired in doing so.
    void update(ITavrinRenderer* renderer, float dt);
    // Sorts by ascending priority (stable), then draws from the last to the first: the
    // lowest priority is drawn last, in front.
    void draw(ITavrinRenderer* renderer);
    size_t size() const { return m_effects.size(); }

private:
    std::list<std::shared_ptr<TvScreenEffect>> m_effects;
};

} // namespace Tavrin::Graphics
