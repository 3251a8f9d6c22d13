#pragma once

#include "engine/graphics/DXFont.h"
#include "engine/graphics/DXSprite.h"
#include "engine/scene/SceneBase.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Dungeon {
class CDungeon;
}

namespace Fenmoor::Scene {

// The dungeon scene: owns the dungeon object for as long as the player is on its floors and
// hands it the frame. The dungeon itself decides when the scene ends (it posts the request).
// Above the floor the scene draws a developer overlay while a replay is recorded or played
// back: the replay's version, date and player during playback, and the play time of the
// current replay frame.
class CDungeon : public Tavrin::SceneController::TvSceneBase {
public:
    static constexpr int32_t kOverlayPriority = 2000000;
    static constexpr int32_t kOverlayFontHeight = 12;
    static constexpr uint32_t kOverlayColor = 0xFFFFFFFFu;
    static constexpr int32_t kInfoX = 10;
    static constexpr int32_t kTimeX = 750;
    static constexpr int32_t kLineY = 585;
    // Each line stands on a dark band, as the HUD's gauge does, so that it reads over a lamp.
    static constexpr float kBackingAlpha = 0.7f;
    static constexpr int32_t kBackingMargin = 3;

    // One line of the overlay at its top-left corner.
    struct COverlayLine {
        int32_t x = 0;
        int32_t y = 0;
        std::u16string text;
        friend bool operator==(const COverlayLine&, const COverlayLine&) = default;
    };

    CDungeon() = default;
    // Finalizes the dungeon, lets go of the textures and sounds nothing holds any more, then of
    // the overlay's font and sprite.
    ~CDungeon() override;

    // Makes the dungeon, the game manager's current one, and starts it; false, with
    // "Failed initialize dungeon." on the debug output, when it cannot start.
    bool initialize() override;
    bool update() override;
    // The floor's drawing, then the overlay's.
    bool draw() override;
    // Clears the game manager's current dungeon, finalizes and releases it.
    bool finalize() override;
    // The overlay's sprite and font go (and come back on a reset); the dungeon hears both
    // events whenever it exists, whatever became of the overlay.
    void onLostDevice() override;
    void onResetDevice() override;

    const std::shared_ptr<Dungeon::CDungeon>& getDungeon() const { return m_pDungeon; }
    // The overlay's lines for the replay's state now: none while the replay is off.
    std::vector<COverlayLine> getOverlayLines() const;
    bool isOverlayReady() const { return m_font.isCreated(); }
    const Tavrin::Graphics::TvDXFont& getOverlayFont() const { return m_font; }

    // "%02d:%02d:%02d" of the whole seconds of a play time.
    static std::u16string formatPlayTime(float seconds);
    // "%04d/%02d/%02d %02d:%02d:%02d" of a time stamp in the process's local time zone.
    static std::u16string formatTimeStamp(std::time_t stamp);

protected:
    // The dungeon's share of the device events (its back movie); tests listen here.
    virtual void forwardLostDevice();
    virtual void forwardResetDevice();

private:
    void drawOverlay();

    std::shared_ptr<Dungeon::CDungeon> m_pDungeon;
    Tavrin::Graphics::TvDXSprite m_sprite;
    Tavrin::Graphics::TvDXFont m_font;
};

} // namespace Fenmoor::Scene
