/*
 * Computes the opacity of a full-screen colour over time and fills the viewport with it. A caller
 * begins with start and only then sets a range or colour, because start puts those back to 0 to 1
 * and black. After that, update advances the clock and passes the progress through shape into
 * applyProgress, which writes m_alpha, and draw paints the stored result. The two helpers take no
 * lock themselves and rely on update holding m_lock.
 */
#include "game/ui/Fade.h"

#include <cmath>

namespace Fenmoor {

namespace Graphics = Tavrin::Graphics;

namespace {

// A quarter turn in single precision.
constexpr float kQuarterTurn = 1.5707963705062866f;
constexpr float kOneIn255 = 1.0f / 255.0f;

} // namespace

void CFade::start(uint8_t type, float seconds) {
    std::lock_guard lock(m_lock);
    m_elapsed = 0.0f;
    m_type = type;
    m_duration = seconds;
    m_from = 0.0f;
    m_to = 1.0f;
    m_red = m_green = m_blue = 0.0f;
    // A fade in covers the screen in the very frame it starts.
    m_alpha = type == eFadeIn ? 1.0f : 0.0f;
}

void CFade::reset() {
    std::lock_guard lock(m_lock);
    m_type = eFadeNone;
    m_elapsed = m_duration = m_from = m_to = 0.0f;
    m_red = m_green = m_blue = 0.0f;
    m_alpha = 0.0f;
}

void CFade::setRange(float from, float to) {
    std::lock_guard lock(m_lock);
    m_from = from;
    m_to = to;
}

void CFade::setFadeColor(int32_t red, int32_t green, int32_t blue) {
    // The single-precision 1/255, multiplied in double precision: -1, read as 4294967295,
    // stores 16843010 as the scripts have always seen it.
    auto component = [](int32_t value) {
        // An input of 255 gives exactly 1: the double product lies slightly above 1 and rounds to
        // 1.0f. The exact comparison in getFadeColorType therefore reports 255, 255, 255 as white.
        return static_cast<float>(static_cast<double>(static_cast<uint32_t>(value)) *
                                  static_cast<double>(kOneIn255));
    };
    std::lock_guard lock(m_lock);
    m_red = component(red);
    m_green = component(green);
    m_blue = component(blue);
}

void CFade::setFadeColorType(int32_t colorType) {
    std::lock_guard lock(m_lock);
    if (colorType == kColorBlack) {
        m_red = m_green = m_blue = 0.0f;
    } else if (colorType == kColorWhite) {
        m_red = m_green = m_blue = 1.0f;
    }
}

int32_t CFade::getFadeColorType() const {
    std::lock_guard lock(m_lock);
    if (m_red == 0.0f && m_green == 0.0f && m_blue == 0.0f) {
        return kColorBlack;
    }
    if (m_red == 1.0f && m_green == 1.0f && m_blue == 1.0f) {
        return kColorWhite;
    }
    return kColorOther;
}

uint8_t CFade::getFadeType() const {
    std::lock_guard lock(m_lock);
    return m_type;
}

Graphics::TvColor CFade::getColor() const {
    std::lock_guard lock(m_lock);
    return {m_red, m_green, m_blue, m_alpha};
}

void CFade::update(float seconds) {
    std::lock_guard lock(m_lock);
    if (m_type == eFadeNone) {
        return;
    }
    // Exact equality works because the clamp below assigns m_duration itself. The type is cleared
    // one call after the end is reached, so getFadeType still reports the fade on the frame that
    // completes it.
    if (m_elapsed == m_duration) {
        // A fade of no length still ends at its end value (0/0 has no progress to shape).
        if (m_duration == 0.0f) {
            // This has to come before the type is cleared, since applyProgress writes no alpha for
            // eFadeNone.
            applyProgress(1.0f);
        }
        m_type = eFadeNone;
        return;
    }
    m_elapsed = m_elapsed + seconds;
    if (m_elapsed > m_duration) {
        m_elapsed = m_duration;
    }
    const float progress = m_elapsed / m_duration;
    applyProgress(shape(progress));
}

float CFade::shape(float p) const {
    switch (m_curve) {
    case 1: {
        const float angle = p * kQuarterTurn;
        return std::sin(angle);
    }
    case 2: {
        const float angle = p * kQuarterTurn;
        const float cosine = std::cos(angle);
        return 1.0f - cosine;
    }
    case 3: {
        // Computes 3p² - 2p³: a progress of 0.25 gives 0.1875 - 0.03125 = 0.15625, and 0.5 stays
        // 0.5.
        const float square = p * p;
        const float threeSquare = 3.0f * square;
        const float twoP = 2.0f * p;
        const float cube = twoP * square;
        return threeSquare - cube;
    }
    default:
        return p;
    }
}

void CFade::applyProgress(float p) {
    // With a range of 0 to 0.8 and p at 0.25, a fade in gives 0.8 * 0.75 = 0.6 and a fade out
    // gives 0.2.
    const float width = m_to - m_from;
    if (m_type == eFadeIn) {
        const float remaining = 1.0f - p;
        m_alpha = width * remaining;
    } else if (m_type == eFadeOut) {
        m_alpha = width * p;
    }
}

void CFade::draw() {
    // getColor takes and releases the lock, so the device calls below run without it. Holding
    // m_lock here as well would lock a non-recursive mutex twice.
    const Graphics::TvColor color = getColor();
    if (color.a == 0.0f || m_renderer == nullptr) {
        return;
    }
    Graphics::ITavrinGraphicsDevice* device = m_renderer->getGraphicsDevice();
    Graphics::TvViewport viewport;
    if (device == nullptr || Graphics::tvFailed(device->getViewport(viewport))) {
        return;
    }
    const Graphics::TvRectangle screen{0.0f, 0.0f, static_cast<float>(viewport.width),
                                       static_cast<float>(viewport.height)};
    m_renderer->getSprite()->drawFill(color, screen);
}

} // namespace Fenmoor
