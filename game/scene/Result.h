#pragma once

#include "engine/graphics/Sprite.h"
#include "engine/scene/SceneBase.h"
#include "game/data/game/ResultInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Tavrin::AudioSystem {
class ITavrinAudioSource;
}

namespace Fenmoor {
class CGeneralWindow;
}

namespace Fenmoor::Scene {

// The result screen (type 10): the record of the expedition that just ended, or of a stored
// ranking entry the report scene hands over. On creation it fills its record (and the
// ranking); it shows the outcome and the details in two windows that scroll up into place,
// plays the outcome's jingle, may offer to retry the same dungeon or start a story scene, and
// chooses the next scene. Leaving it re-creates the player and saves the game to slot 0; a
// stored record changes nothing and returns to the scene that called it.
class CResult final : public Tavrin::SceneController::TvSceneBase {
public:
    static constexpr int32_t kDrawPriority = 9750000;
    static constexpr float kScrollStart = 600.0f;
    static constexpr float kScrollStep = -5.0f;
    static constexpr float kScrollInterval = 0.008333334f; // 1/120 s
    static constexpr float kDetailsOffset = 130.0f;
    static constexpr float kDialogDelay = 0.2f;
    static constexpr float kFadeOutSeconds = 1.0f;
    static constexpr float kStoredFadeInSeconds = 0.5f;
    static constexpr float kStoredDim = 0.25f;
    static constexpr float kDialogShade = 0.3f;
    // The details have no frame of their own: over a picture of the fallen floor (its log
    // window, its creatures) they are drawn on this shade of black, from the outcome window's
    // bottom down, so that they stay readable.
    static constexpr float kOutcomeHeight = 184.0f;
    static constexpr float kDetailsShade = 0.8f;
    static constexpr float kFrameFootMargin = 12.0f;
    // The outcome lines are centred, for characters 30 pixels wide, around this x.
    static constexpr int32_t kCentreX = 385;
    static constexpr int32_t kHalfCharWidth = 15;

    // The story values the retry check reads and the ones leaving clears.
    static constexpr uint32_t kStoryInteger = 515;
    static constexpr uint32_t kStoryDoneFlag = 556;
    static constexpr uint32_t kClearedStoryFlags[2] = {514, 515};
    // The jingles of the common data, by outcome.
    static constexpr int64_t kJingleCleared = 14;
    static constexpr int64_t kJingleReturned = 15;
    static constexpr int64_t kJingleRetired = 16;
    static constexpr int64_t kJingleFailed = 12;
    // The slot saved when the screen is left.
    static constexpr int32_t kSaveSlot = 0;
    // The record unlock type of the result.
    static constexpr int32_t kUnlockResult = 1;

    static constexpr const char16_t* kStoryScript = u"Script/ADV/Script/Plus/Main/012.lua";
    static constexpr const char16_t* kStoryRetryScript = u"Script/ADV/Script/Plus/Main/004.lua";
    static constexpr const char16_t* kStoryEndingScript = u"Script/ADV/Script/Plus/Main/013.lua";
    static constexpr const char16_t* kPlayerDirectory = u"Actor/Player/PLYR/";
    static constexpr const char16_t* kPlayerHUDScript = u"Script/HUD/PLYR/PlayerGauge.lua";

    enum ePhase : int32_t {
        Phase_Scrolling = 1,
        Phase_Settled = 2,
        Phase_Waiting = 3,
        Phase_Retry = 4,
        Phase_Leave = 5,
        Phase_Leaving = 6,
    };

    // Fills the record from the game's services (a stored record when the hand-over block's
    // slot holds one, otherwise the run that just ended, which also enters the ranking) and
    // builds the three windows.
    CResult();
    ~CResult() override;

    bool initialize() override;
    bool update() override;
    bool draw() override;
    bool finalize() override;
    void onLostDevice() override;
    void onResetDevice() override;

    // The retry dialog's answer: yes is entry 0.
    void onRetryAnswer(int32_t index) { m_bRetryChosen = index == 0; }

    // The outcome window's text for the record: its full text alone, or the two centred lines
    // built from its flags.
    static std::u16string makeOutcomeText(const CResultInfo& record);
    // The details window's text: status, money, score, the play time when there is one and
    // the equipment.
    static std::u16string makeDetailsText(const CResultInfo& record);
    // The text without its markup tags ("<" one or more characters other than ">" then ">").
    static std::u16string stripTags(std::u16string_view text);
    // "hh:mm:ss" of the whole seconds.
    static std::u16string formatElapsed(float seconds);

    const CResultInfo& getRecord() const { return m_record; }
    int32_t getPhase() const { return m_phase; }
    int32_t getNextScene() const { return m_nextScene; }
    bool isStoredMode() const { return m_bStoredMode; }
    bool isRetryOffered() const { return m_bRetryOffered; }
    bool isRetryChosen() const { return m_bRetryChosen; }
    float getScrollY() const { return m_scrollY; }
    CGeneralWindow* getOutcomeWindow() const { return m_pOutcomeWindow.get(); }
    CGeneralWindow* getDetailsWindow() const { return m_pDetailsWindow.get(); }
    // Null once released (no retry on offer).
    CGeneralWindow* getRetryDialog() const { return m_pRetryDialog.get(); }
    bool hasBackground() const { return static_cast<bool>(m_background); }

private:
    void buildOutcomeWindow();
    void buildDetailsWindow();
    void buildRetryDialog();
    void updateScroll(float dt);
    void updatePhase(float dt);
    void checkStory();
    void leave();
    void drawScene();
    // The jingle of the record's outcome, null without one.
    Tavrin::AudioSystem::ITavrinAudioSource* outcomeJingle() const;
    int64_t outcomeJingleIndex() const;
    // The player of the game starts afresh; the items stay only after a cleared or returned run.
    void recreatePlayer();

    CResultInfo m_record;
    Tavrin::Graphics::TvSprite m_background;
    std::shared_ptr<CGeneralWindow> m_pOutcomeWindow;
    std::shared_ptr<CGeneralWindow> m_pDetailsWindow;
    std::shared_ptr<CGeneralWindow> m_pRetryDialog;
    float m_scrollY = kScrollStart;
    float m_scrollStep = kScrollStep;
    float m_scrollInterval = kScrollInterval;
    float m_timer = kScrollInterval;
    int32_t m_nextScene = 0;
    bool m_bStoredMode = false;
    bool m_bRetryOffered = false;
    bool m_bRetryChosen = false;
    bool m_bRetryAsked = false; // the question is on the screen (told once on the debug output)
    int32_t m_phase = Phase_Scrolling;
    std::u16string m_backgroundPath;
};

} // namespace Fenmoor::Scene
