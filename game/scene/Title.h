#pragma once

#include <string>

#include "engine/archive/PackedStreamReader.h"
#include "engine/scene/SceneBase.h"
#include "game/core/manager/MoviePlayer.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Fenmoor {
class CScriptController;
class CGameDataManager;
} // namespace Fenmoor

namespace Fenmoor::Scene {

// The title screen: loads the saved game of slot 0 when there is one, plays the title music
// and the looping title movie, and lets the menu script "Script/Menu/WrennaTitle.lua" run the
// menu. Each frame the script's `update` returns a command, which the scene carries out: a new
// game or a continued one, load, save, the extra menu, erasing all data, quitting. Commands
// that leave the title fade the screen out first. 56 seconds after it was entered the title
// gives way to the logo movie again.
class CTitle final : public Tavrin::SceneController::TvSceneBase {
public:
    static constexpr const char16_t* kScriptPath = u"Script/Menu/WrennaTitle.lua";
    static constexpr uint32_t kChunkBufferSize = 1048576;
    static constexpr const char16_t* kMusic = u"BGM/bgm000.ogg";
    static constexpr const char16_t* kMoviePath = u"Movie/title.ogv";
    static constexpr const char16_t* kProloguePath = u"Script/ADV/Script/Plus/Wrenna/001.lua";
    static constexpr const char16_t* kPlayerDirectory = u"Actor/Player/PLYR/";
    static constexpr const char16_t* kPlayerHUDPath = u"Script/HUD/PLYR/PlayerGauge.lua";
    static constexpr int32_t kMoviePriority = 10000000;
    static constexpr int32_t kScriptPriority = 7000000;
    static constexpr float kFadeInSeconds = 0.5f;
    static constexpr float kFadeOutSeconds = 0.7f;
    static constexpr float kIdleSeconds = 56.0f;
    static constexpr int32_t kSaveSlot = 0;
    // The story values the title reads: the suspend flag, and the scene the game was saved in.
    static constexpr uint32_t kSuspendedFlag = 15;
    static constexpr uint32_t kSavedSceneInteger = 17;

    // The commands the menu script returns.
    enum eCommand : int32_t {
        Command_None = 0,
        Command_NewGame = 1,
        Command_Load = 2,
        Command_Save = 3,
        Command_Acknowledge = 4,
        Command_Start = 5,
        Command_Quit = 6,
        Command_Extra = 7,
        Command_EraseAll = 8,
    };
    // What the script's `setResult` is told about the command it asked for.
    static constexpr int32_t kResultDone = 0;
    static constexpr int32_t kResultFailed = 1;

    // Mounts the movie's own reader over the archives.
    CTitle();
    ~CTitle() override;

    bool initialize() override;
    bool update() override;
    bool draw() override;
    void onLostDevice() override;
    void onResetDevice() override;

    bool canContinue() const { return m_bCanContinue; }
    bool isSuspended() const { return m_bSuspended; }
    const std::u16string& getSuspendedDungeon() const { return m_suspendedDungeon; }
    bool isBusy() const { return m_bBusy; }
    float getTimer() const { return m_timer; }
    const std::shared_ptr<CScriptController>& getScriptController() const { return m_pScript; }
    IMoviePlayer* getMoviePlayer() const { return m_pMovie.get(); }

private:
    void loadSaveOnEntry();
    void keepSuspendedDungeon();
    void startMovie();
    void stopMovie();
    void carryOut(int32_t command);
    void newGame();
    // Chooses the next scene and fades out into it.
    void start();
    void load();
    void save();
    void eraseAll();
    // The follow-up of quitting: the window closes, which ends the program.
    void quit();
    // The engine's fade out, whose completion runs the follow-up.
    void fadeOut(std::function<void()> followUp);
    void jumpAfterFade(int32_t type);
    void setResult(int32_t result);

    // What the fade's follow-ups hold of the scene: cleared when it goes.
    std::shared_ptr<CTitle*> m_pSelf = std::make_shared<CTitle*>(this);
    std::shared_ptr<CScriptController> m_pScript;
    float m_timer = 0.0f;
    bool m_bBusy = false;
    bool m_bDrawScript = true;
    bool m_bCanContinue = false;
    bool m_bSuspended = false;
    // The dungeon the save records with its suspend point (the dungeon hand-over block as the
    // file holds it): entering a scene clears the block, so it is kept here for つづきから.
    std::u16string m_suspendedDungeon;
    std::unique_ptr<IMoviePlayer> m_pMovie;
    std::shared_ptr<Tavrin::FileArchiver::TvPackedStreamReader> m_pMovieReader;
    int32_t m_moviePriority = kMoviePriority;
    bool m_bMovieVisible = true;
};

} // namespace Fenmoor::Scene
