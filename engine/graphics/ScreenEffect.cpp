/*
 * Runs full-screen overlays from start to finish and reports the end through callbacks. The base
 * class keeps the active and expired state; a fade works out its alpha from elapsed time and
 * finishes itself, while an image overlay stays until finish is called on it. The controller
 * updates its effects in list order, drops the expired ones and draws the rest from back to front.
 */
#include "engine/graphics/ScreenEffect.h"

#include <cmath>

namespace Tavrin::Graphics {

// The derived part is already gone here, so finish reaches the base onFinish and not an override.
TvScreenEffect::~TvScreenEffect() {
    finish();
    m_callbacks.clear();
}

bool TvScreenEffect::start() {
    if (m_expired) {
        return false;
    }
    m_active = onStart();
    return m_active;
}

void TvScreenEffect::finish() {
    if (!m_active) {
        return;
    }
    onFinish();
    // Cleared before the callbacks run, so a callback may start the effect again, unless it has
    // just expired, and a nested finish returns at once.
    m_active = false;
    if (m_removeWhenFinished) {
        m_expired = true;
    }
    // Run a copy: a callback may add or clear callbacks without disturbing this pass.
    const auto callbacks = m_callbacks;
    for (const auto& entry : callbacks) {
        if (entry.second) {
            entry.second();
        }
    }
}

uint32_t TvScreenEffect::addCallback(Callback callback) {
    ++m_callbackCounter;
    m_callbacks.emplace_back(m_callbackCounter, std::move(callback));
    return m_callbackCounter;
}

void TvScreenEffect::clearCallbacks() {
    m_callbacks.clear();
}

TvFadeScreenEffect::TvFadeScreenEffect() {
    reset();
}

TvFadeScreenEffect::TvFadeScreenEffect(int32_t fadeType, float fadeTime, float delayTime,
                                       bool removeWhenFinished) {
    reset();
    if (fadeType == eFadeOut) {
        fadeOut(fadeTime, delayTime);
    } else if (fadeType == eFadeIn) {
        fadeIn(fadeTime, delayTime);
    }
    // Setting this after the fade has started is in time, because finish reads it when the fade
    // ends.
    setRemoveWhenFinished(removeWhenFinished);
}

void TvFadeScreenEffect::reset() {
    m_peakAlpha = 1.0f;
    m_red = m_green = m_blue = 0.0f;
    m_fadeType = eFadeOut;
    m_fadeTime = 0.0f;
    m_delayTime = 0.0f;
    m_elapsedTime = 0.0f;
    m_alpha = 0.0f;
}

void TvFadeScreenEffect::fadeOut(float fadeTime, float delayTime) {
    startFade(eFadeOut, fadeTime, delayTime, 0.0f);
}

void TvFadeScreenEffect::fadeIn(float fadeTime, float delayTime) {
    startFade(eFadeIn, fadeTime, delayTime, 1.0f);
}

// A fade of no length does nothing at all.
void TvFadeScreenEffect::startFade(int32_t type, float fadeTime, float delayTime, float startAlpha) {
    // update divides by the fade time, so a zero must not become the length of a running fade.
    if (fadeTime == 0.0f) {
        return;
    }
    m_fadeType = type;
    m_fadeTime = fadeTime;
    m_delayTime = delayTime;
    m_elapsedTime = 0.0f;
    m_alpha = startAlpha;
    // Refused for an expired effect, which then holds the new fade values but stays inactive. A
    // fade already running is restarted without its callbacks being called.
    start();
}

void TvFadeScreenEffect::update(ITavrinRenderer* /*renderer*/, float dt) {
    if (!isActive()) {
        return;
    }
    // With a delay of 0.5 and steps of 0.2, the third step leaves -0.1, so the fade begins with
    // 0.1 already elapsed.
    if (m_delayTime > 0.0f) {
        m_delayTime -= dt;
        if (m_delayTime <= 0.0f) {
            // The overshoot of the delay counts as fading already done.
            m_elapsedTime = std::fabs(m_delayTime);
            m_delayTime = 0.0f;
        }
    } else {
        m_elapsedTime += dt;
    }
    if (m_fadeType == eFadeOut) {
        // With a peak of 1 and a fade time of 2, an elapsed 0.5 gives alpha 0.25 here and 0.75 for
        // a fade in.
        m_alpha = m_elapsedTime / m_fadeTime * m_peakAlpha;
    } else if (m_fadeType == eFadeIn) {
        m_alpha = 1.0f - m_elapsedTime / m_fadeTime * m_peakAlpha;
    }
    // The callbacks run inside this update, and draw then skips the overlay unless one of them
    // starts it again.
    if (m_elapsedTime >= m_fadeTime) {
        finish();
    }
}

void TvFadeScreenEffect::draw(ITavrinRenderer* renderer) {
    if (!isVisible() || !renderer) {
        return;
    }
    ITavrinSprite* sprite = renderer->getSprite();
    ITavrinGraphicsDevice* device = renderer->getGraphicsDevice();
    TvViewport viewport;
    if (!sprite || !device || tvFailed(device->getViewport(viewport))) {
        return;
    }
    // The fill is issued whether or not begin succeeds, but end is called only to match a begin
    // that succeeded here.
    const bool begun = tvSucceeded(sprite->begin());
    sprite->drawFill(
        TvColor{m_red, m_green, m_blue, m_alpha},
        TvRectangle{0.0f, 0.0f, static_cast<float>(viewport.width), static_cast<float>(viewport.height)});
    if (begun) {
        sprite->end();
    }
}

TvFillImageScreenEffect::TvFillImageScreenEffect(ITavrinTexture* texture, const TvRectangle& source)
    : m_texture(texture), m_source(source) {}

TvFillImageScreenEffect::~TvFillImageScreenEffect() = default;

void TvFillImageScreenEffect::update(ITavrinRenderer* /*renderer*/, float /*dt*/) {}

void TvFillImageScreenEffect::draw(ITavrinRenderer* renderer) {
    if (!isActive() || !renderer || !m_texture) {
        return;
    }
    ITavrinSprite* sprite = renderer->getSprite();
    ITavrinGraphicsDevice* device = renderer->getGraphicsDevice();
    TvViewport viewport;
    if (!sprite || !device || tvFailed(device->getViewport(viewport))) {
        return;
    }
    const bool whole =
        m_source.left == 1.0f && m_source.top == 1.0f && m_source.right == 1.0f && m_source.bottom == 1.0f;
    const bool begun = tvSucceeded(sprite->begin());
    {
        const TvSpriteStateScope state(sprite);
        sprite->draw(
            m_texture.get(),
            TvRectangle{0.0f, 0.0f, static_cast<float>(viewport.width), static_cast<float>(viewport.height)},
            whole ? nullptr : &m_source);
        // Flushed while the state scope is still alive; the inner block closes that scope before
        // end is called.
        sprite->flush();
    }
    if (begun) {
        sprite->end();
    }
}

TvScreenEffectController::~TvScreenEffectController() {
    // Releasing an effect that is still active finishes it, which would otherwise run its
    // callbacks.
    for (auto& effect : m_effects) {
        effect->clearCallbacks();
    }
    m_effects.clear();
}

void TvScreenEffectController::add(std::shared_ptr<TvScreenEffect> effect) {
    if (effect) {
        m_effects.push_back(std::move(effect));
    }
}

void TvScreenEffectController::update(ITavrinRenderer* renderer, float dt) {
    // A list keeps this iterator valid when a callback adds an effect; the new one goes to the
    // back and is updated in this same pass.
    for (auto it = m_effects.begin(); it != m_effects.end();) {
        // Keep the effect alive through its own update even if a callback drops it elsewhere.
        std::shared_ptr<TvScreenEffect> effect = *it;
        effect->update(renderer, dt);
        // An effect that finished without the remove flag stays listed and can be started again.
        if (effect->isExpired()) {
            it = m_effects.erase(it);
        } else {
            ++it;
        }
    }
}

void TvScreenEffectController::draw(ITavrinRenderer* renderer) {
    // This reorders the list itself, so later updates follow priority as well.
    m_effects.sort([](const auto& a, const auto& b) { return a->getPriority() < b->getPriority(); });
    for (auto it = m_effects.rbegin(); it != m_effects.rend(); ++it) {
        (*it)->draw(renderer);
    }
}

} // namespace Tavrin::Graphics
