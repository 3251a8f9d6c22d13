/*
 * Plays queued record ids one at a time as an animated popup. update drives everything: with
 * nothing showing it asks startNext for an id, otherwise advance moves the current animation
 * through its phases, and when that ends startNext runs again in the same call. advance only
 * changes numbers (scale, rotation, frame, two alphas), which draw later turns into sprites, so
 * drawing never affects the timing. initialize must come first, as it supplies the queue and the
 * drawing objects.
 */
#include "game/data/record/RecordNotice.h"

#include "game/data/record/RecordManager.h"
#include "game/data/record/RecordTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Fenmoor::Record {

namespace Graphics = Tavrin::Graphics;

namespace {

// A quarter turn: sin and cos over 0 to kHalfPi ease values between 0 and 1.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

} // namespace

void CRecordNotice::initialize(Graphics::ITavrinSprite* sprite, RecordManager* manager,
                               Graphics::TvTexturePtr popupTexture,
                               std::shared_ptr<Tavrin::FontLib::TvFontRenderer> fontRenderer) {
    m_sprite = sprite;
    m_manager = manager;
    // The queue belongs to the manager, which must outlive this pointer. With no manager the queue
    // is null and startNext finds nothing.
    m_queue = manager != nullptr ? &manager->getNoticeQueue() : nullptr;
    m_popupTexture = std::move(popupTexture);
    m_fontRenderer = std::move(fontRenderer);
    m_active = false;
}

void CRecordNotice::release() {
    m_popupTexture.reset();
    m_fontRenderer.reset();
    m_active = false;
}

bool CRecordNotice::startNext() {
    uint32_t id = 0;
    // Only records have a notice: an id that is no record is passed over.
    while (m_queue != nullptr && m_queue->pop(id)) {
        if (id < kRecordCount) {
            // The range check above is what keeps draw's unchecked table lookup within bounds.
            // Everything the animation reads is set again here, so nothing carries over from the
            // previous record.
            m_recordID = id;
            m_active = true;
            m_phase = Phase::SpinIn;
            m_frame = 0;
            m_phaseTime = 0.0f;
            m_grow = 0.0f;
            m_spin = 0.0f;
            m_frameAlpha = 1.0f;
            m_textAlpha = 0.0f;
            return true;
        }
    }
    m_active = false;
    return false;
}

void CRecordNotice::update(float seconds) {
    if (!m_active) {
        // The elapsed seconds are not applied to a record started here; it begins at time zero.
        startNext();
        return;
    }
    if (advance(seconds)) {
        startNext();
    }
}

bool CRecordNotice::advance(float seconds) {
    m_phaseTime += seconds;
    switch (m_phase) {
    case Phase::SpinIn:
        m_phaseTime = std::min(m_phaseTime, kSpinInSeconds);
        m_grow = m_phaseTime / kSpinInSeconds;
        // The angle eases from 0 up to kSpinAngle: halfway, 1 - cos(45°) is about 0.29, so about 7
        // radians.
        m_spin = (1.0f - std::cos(m_grow * kHalfPi)) * kSpinAngle;
        if (m_phaseTime >= kSpinInSeconds) {
            // The full angle is no whole number of turns, so the banner is set upright here. The
            // exact zero also makes draw take its unrotated path.
            m_spin = 0.0f;
            m_phase = Phase::Frames;
            m_phaseTime = 0.0f;
        }
        return false;
    case Phase::Frames:
        // A long update may pass several frames and keeps the remainder: 0.1 s moves on two frames
        // and leaves 0.03 s. The last frame also stays its full 0.035 s before the text starts.
        while (m_phaseTime >= kFrameSeconds) {
            m_phaseTime -= kFrameSeconds;
            if (m_frame == kLastFrame) {
                m_phase = Phase::TextFadeIn;
                m_phaseTime = 0.0f;
                break;
            }
            ++m_frame;
        }
        return false;
    case Phase::TextFadeIn:
        m_phaseTime = std::min(m_phaseTime, kTextFadeInSeconds);
        m_textAlpha = std::sin(m_phaseTime / kTextFadeInSeconds * kHalfPi);
        if (m_phaseTime >= kTextFadeInSeconds) {
            m_phase = Phase::Hold;
            m_phaseTime = 0.0f;
        }
        return false;
    case Phase::Hold:
        if (m_phaseTime >= kHoldSeconds) {
            m_phase = Phase::FadeOut;
            m_phaseTime = 0.0f;
        }
        return false;
    case Phase::FadeOut:
        m_phaseTime = std::min(m_phaseTime, kFadeOutSeconds);
        m_frameAlpha = 1.0f - std::sin(m_phaseTime / kFadeOutSeconds * kHalfPi);
        m_textAlpha = m_frameAlpha;
        return m_phaseTime >= kFadeOutSeconds;
    }
    return false;
}

void CRecordNotice::draw(float x, float y) {
    if (!m_active || m_sprite == nullptr) {
        return;
    }
    // Must be a named object, so that it lives until draw returns.
    const Graphics::TvSpriteStateScope state(m_sprite);

    if (m_popupTexture) {
        const float top = static_cast<float>(m_frame) * kFrameHeight;
        const Graphics::TvRectangle source{0.0f, top, kFrameWidth, top + kFrameHeight};
        // Growing about the centre: at m_grow 0.5 the half sizes are 100 and 16, so the banner is
        // 200 x 32.
        const float halfWidth = kFrameWidth / 2.0f * m_grow;
        const float halfHeight = kFrameHeight / 2.0f * m_grow;
        const Graphics::TvRectangle destination{x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
        m_sprite->setDiffuseColor(Graphics::TvColor{1.0f, 1.0f, 1.0f, m_frameAlpha});
        if (m_spin == 0.0f) {
            m_sprite->draw(m_popupTexture.get(), destination, &source);
        } else {
            m_sprite->drawCenterRotationZ(m_popupTexture.get(), destination, &source, m_spin);
        }
        m_sprite->flush();
    }
    if (m_textAlpha > 0.0f && m_fontRenderer) {
        m_sprite->setDiffuseColor(Graphics::TvColor{1.0f, 1.0f, 1.0f, m_textAlpha});
        m_fontRenderer->renderText(getRecordTable()[m_recordID].name, x + kTextOffsetX, y + kTextOffsetY);
        m_sprite->flush();
    }
}

} // namespace Fenmoor::Record
