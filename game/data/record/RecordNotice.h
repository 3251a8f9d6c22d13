#pragma once

#include "engine/font/FontRenderer.h"
#include "engine/graphics/TavrinGraphics.h"
#include "game/core/manager/RecordNoticeDisplay.h"
#include "game/data/record/RecordNoticeQueue.h"

#include <cstdint>
#include <memory>

namespace Fenmoor::Record {

class RecordManager;

// The banner that announces a newly unlocked record over everything else on screen. It takes
// the records from the record manager's notice queue one after another; each spins in from
// its centre, runs the sixteen frames of the popup window, fades its name in, holds and fades
// out, about 4.36 s in all. Game thread only, inside the per-frame lock.
class CRecordNotice final : public IRecordNoticeDisplay {
public:
    // Phase lengths in seconds.
    static constexpr float kSpinInSeconds = 0.8f;
    static constexpr float kFrameSeconds = 0.035f;
    static constexpr int8_t kLastFrame = 15;
    static constexpr float kTextFadeInSeconds = 0.4f;
    static constexpr float kHoldSeconds = 2.0f;
    static constexpr float kFadeOutSeconds = 0.6f;
    // The turn of the spin-in at its start, in radians (about 3.8 turns).
    static constexpr float kSpinAngle = 23.8761043548584f;
    // The popup window's frames: one 400 x 64 row each, frame i at the top of row i.
    static constexpr float kFrameWidth = 400.0f;
    static constexpr float kFrameHeight = 64.0f;
    // Where the name starts, from the banner's centre.
    static constexpr float kTextOffsetX = -147.0f;
    static constexpr float kTextOffsetY = -1.0f;

    enum class Phase : uint8_t { SpinIn, Frames, TextFadeIn, Hold, FadeOut };

    CRecordNotice() = default;
    CRecordNotice(const CRecordNotice&) = delete;
    CRecordNotice& operator=(const CRecordNotice&) = delete;

    // Takes the popup window (common texture 5; null draws no frame), a small-font renderer
    // for the name and the sprite batch to draw with, and reads the manager's queue. Inactive.
    void initialize(Tavrin::Graphics::ITavrinSprite* sprite, RecordManager* manager,
                    Tavrin::Graphics::TvTexturePtr popupTexture,
                    std::shared_ptr<Tavrin::FontLib::TvFontRenderer> fontRenderer);
    // Advances the animation by `seconds` and starts the next queued record when none shows.
    void update(float seconds) override;
    // Draws the banner centred on (x, y) while a record shows; the sprite's diffuse colour and
    // blend modes are as before afterwards.
    void draw(float x, float y) override;
    // Lets go of the texture and the font renderer (at termination).
    void release();

    // The record manager whose queue the notices come from.
    RecordManager* getRecordManager() const { return m_manager; }
    CRecordNoticeQueue* getQueue() const { return m_queue; }
    bool isActive() const { return m_active; }
    Phase getPhase() const { return m_phase; }
    int8_t getFrame() const { return m_frame; }
    uint32_t getRecordID() const { return m_recordID; }
    float getPhaseTime() const { return m_phaseTime; }
    float getGrow() const { return m_grow; }
    float getSpin() const { return m_spin; }
    float getFrameAlpha() const { return m_frameAlpha; }
    float getTextAlpha() const { return m_textAlpha; }

private:
    // Takes the next record of the queue and starts its animation; false when none waits.
    bool startNext();
    // Advances the animation; true when it has ended.
    bool advance(float seconds);

    Tavrin::Graphics::TvTexturePtr m_popupTexture;
    std::shared_ptr<Tavrin::FontLib::TvFontRenderer> m_fontRenderer;
    Tavrin::Graphics::ITavrinSprite* m_sprite = nullptr;
    RecordManager* m_manager = nullptr;
    CRecordNoticeQueue* m_queue = nullptr;
    bool m_active = false;
    Phase m_phase = Phase::SpinIn;
    int8_t m_frame = 0;
    uint32_t m_recordID = 0;
    float m_phaseTime = 0.0f;
    float m_grow = 0.0f;
    float m_spin = 0.0f;
    float m_frameAlpha = 1.0f;
    float m_textAlpha = 0.0f;
};

} // namespace Fenmoor::Record
