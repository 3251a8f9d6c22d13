/*
 * Runs the title around a script: each update hands it the frame step, takes the number it returns
 * as a command and carries that out, mostly answering through setResult(). Commands that leave the
 * scene set m_bBusy, which keeps the script from being asked again, and put what follows behind a
 * fade. initialize() examines the save slot before the script starts, because the script is told
 * whether a game can be continued. The loaded data also sets m_bSuspended and m_suspendedDungeon,
 * from which start() chooses between dungeon and story.
 */
#include "game/scene/Title.h"

#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ScreenEffect.h"
#include "engine/scene/SceneController.h"
#include "engine/system/DebugOutput.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/record/RecordManager.h"
#include "game/data/record/RecordNotice.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/scene/GameSlot.h"
#include "game/scene/SceneID.h"
#include "game/scene/ScriptNumber.h"

namespace Fenmoor::Scene {

using Tavrin::Utility::debugPrint;

namespace {

CGameDataManager* gameData() {
    // Null both when there is no game data and when it is of another type, so callers need a
    // single test.
    return dynamic_cast<CGameDataManager*>(CGameManager::getInstance()->getGameData());
}

CSettingDataManager* settingData() {
    return dynamic_cast<CSettingDataManager*>(CGameManager::getInstance()->getSettingData());
}

} // namespace

CTitle::CTitle() : m_pMovieReader(CGameManager::getInstance()->mountArchives()) {}

CTitle::~CTitle() {
    // A fade whose follow-up would still reach this scene is told it is gone.
    *m_pSelf = nullptr;
    // The player was opened on m_pMovieReader, so it is stopped and let go before the reader is.
    stopMovie();
    m_pScript.reset();
    m_pMovieReader.reset();
}

bool CTitle::initialize() {
    CGameManager* game = CGameManager::getInstance();
    loadSaveOnEntry();

    auto script = std::make_shared<CScriptController>();
    // The commands are added before the script runs, so its top-level code already finds them.
    // m_pScript is set only when all three steps succeed; update() and setResult() rely on it
    // without a test.
    if (!script->load(kScriptPath, kChunkBufferSize) || !script->addCommands(ScriptContext::TitleScene) ||
        !script->run()) {
        return false;
    }
    m_pScript = std::move(script);
    m_pScript->callWithArgument("initialize", 0, CScriptValue(m_bCanContinue));

    if (IScreenFade* fade = game->getFade()) {
        fade->start(IScreenFade::eFadeIn, kFadeInSeconds);
    }
    game->getFrameTimer().reset();
    if (IGameData* data = game->getGameData()) {
        data->playBGM(kMusic, true, 0.0f, 0.0f);
    }
    startMovie();
    return true;
}

void CTitle::loadSaveOnEntry() {
    CGameDataManager* data = gameData();
    // The script tells the player of a save refused here (Game.Save), never of an older one.
    if (data != nullptr) {
        data->getSaveFolderRecord().forgetRefusals();
    }
    GameSlot::finishFirstSave(kSaveSlot);
    m_bCanContinue = data != nullptr && GameSlot::exists(kSaveSlot);
    // m_bCanContinue implies that there is game data, so `data` needs no test in this branch. A
    // slot that exists but cannot be read is treated like no slot, and the script is told so.
    if (m_bCanContinue && !GameSlot::load(kSaveSlot)) {
        debugPrint(u"The saved game of slot %d cannot be read.\n", kSaveSlot);
        data->reset();
        m_bCanContinue = false;
    }
    // Read after the load or the reset, so the flag belongs to the data now in memory.
    m_bSuspended = data != nullptr && data->getGlobalFlag(kSuspendedFlag) != 0;
    keepSuspendedDungeon();
}

void CTitle::keepSuspendedDungeon() {
    // Cleared first, so a game that is not suspended keeps no path from an earlier load. The copy
    // is start()'s fallback if the path in the settings is empty by then.
    m_suspendedDungeon.clear();
    if (CSettingDataManager* settings = settingData(); settings != nullptr && m_bSuspended) {
        m_suspendedDungeon = settings->getDungeonSetting().dungeonScriptPath.str();
    }
}

void CTitle::startMovie() {
    stopMovie();
    CGameManager* game = CGameManager::getInstance();
    // Opened only to learn whether the movie is there, and closed at once because the player opens
    // the path itself on the same reader. Without a movie the title goes on.
    if (!m_pMovieReader || !m_pMovieReader->open(kMoviePath)) {
        return;
    }
    m_pMovieReader->close();
    m_pMovie = game->createMoviePlayer();
    if (!m_pMovie) {
        return;
    }
    m_pMovie->setLoop(true);
    m_moviePriority = kMoviePriority;
    if (!m_pMovie->open(kMoviePath, m_pMovieReader, 0, 0, 800, 600, true)) {
        // Dropping the player after a failed open lets draw() and the device handlers treat it as
        // no movie.
        stopMovie();
    }
}

void CTitle::stopMovie() {
    if (m_pMovie) {
        m_pMovie->stop();
        m_pMovie.reset();
    }
}

bool CTitle::update() {
    CGameManager* game = CGameManager::getInstance();
    // Counts during fades too, so the fade-in is part of the idle time.
    m_timer += game->getFrameStep();
    const IScreenFade* fade = game->getFade();
    if ((fade != nullptr && !fade->isFinished()) || m_bBusy) {
        return true;
    }
    if (m_timer >= kIdleSeconds) {
        // Without this the branch would be taken again in each following update, as the timer
        // stays past the limit, and would queue one jump after another.
        m_bBusy = true;
        setResult(kResultDone);
        jumpAfterFade(SceneTypes::Logo);
        if (IGameData* data = game->getGameData()) {
            data->stopBGM(kFadeOutSeconds);
        }
        return true;
    }
    // A script that returns no number asks for nothing.
    const CScriptResults results =
        m_pScript->callWithArgument("update", 1, CScriptValue(game->getFrameStep()));
    carryOut(firstNumber(results).value_or(Command_None));
    return true;
}

// A number that is none of the commands does nothing. Extra and EraseAll send no result back to
// the script.
void CTitle::carryOut(int32_t command) {
    switch (command) {
    case Command_NewGame:
        newGame();
        break;
    case Command_Load:
        load();
        break;
    case Command_Save:
        save();
        break;
    case Command_Acknowledge:
        setResult(kResultDone);
        break;
    case Command_Start:
        start();
        break;
    case Command_Quit:
        setResult(kResultDone);
        m_bBusy = true;
        // The fade can outlast the scene, and quit() touches members. The weak pointer covers a
        // shared cell that is already freed, the null test one that the destructor has cleared but
        // something still holds.
        fadeOut([self = std::weak_ptr<CTitle*>(m_pSelf)] {
            if (const auto title = self.lock(); title && *title != nullptr) {
                (*title)->quit();
            }
        });
        break;
    case Command_Extra:
        m_bBusy = true;
        jumpAfterFade(SceneTypes::Report);
        break;
    case Command_EraseAll:
        eraseAll();
        break;
    default:
        break;
    }
}

void CTitle::newGame() {
    m_bBusy = true;
    // Cleared before start() is called, which would otherwise send the new game into the suspended
    // dungeon.
    m_bSuspended = false;
    if (CGameDataManager* data = gameData()) {
        data->resetPlayerData();
        data->createPlayer(kPlayerDirectory, kPlayerHUDPath);
        // The player gives up the suspend point the title offered. Its floor goes with the new
        // game's first save, not now: until the new game data takes the name, the old one still
        // asks for it, and a run closed before that finds the old pair whole.
        GameSlot::giveUpDungeonData(kSaveSlot);
        data->reset();
    }
    start();
}

// Reached by Command_Start directly and at the end of newGame(). The settings of the next scene
// are filled in before the jump is queued: the dungeon gets its resume mark, the story the path of
// the prologue.
void CTitle::start() {
    m_bBusy = true;
    setResult(kResultDone);
    CSettingDataManager* settings = settingData();
    int32_t next = SceneTypes::Adventure;
    if (m_bSuspended) {
        // The number comes from the save file: only the dungeon can take a suspended game up
        // again, so any other number starts the game as one that was not suspended.
        const CGameDataManager* data = gameData();
        const int32_t saved = data != nullptr ? data->getGlobalInt(kSavedSceneInteger) : 0;
        if (saved == SceneTypes::Dungeon) {
            next = SceneTypes::Dungeon;
        } else {
            debugPrint(
                u"A suspended game names scene %d, which cannot resume it: starting the story instead.\n",
                saved);
        }
    }
    if (settings != nullptr) {
        if (next == SceneTypes::Dungeon) {
            // With the dungeon to start afresh should the suspend point fail to resume.
            CDungeonSetting& block = settings->getDungeonSetting();
            block.resume = 1;
            // A path already in the settings is kept; only an empty one is replaced by the copy
            // taken when the game was loaded.
            if (block.dungeonScriptPath.str().empty()) {
                block.dungeonScriptPath.assign(m_suspendedDungeon);
            }
        } else {
            settings->getADVSetting().scriptFilePath.assign(kProloguePath);
        }
    }
    jumpAfterFade(next);
}

// Stays on the title: m_bBusy is left alone, so the script gets the result and is asked again in
// the next update.
void CTitle::load() {
    CGameDataManager* data = gameData();
    if (data == nullptr || !GameSlot::load(kSaveSlot)) {
        debugPrint(u"The saved game of slot %d cannot be loaded.\n", kSaveSlot);
        // What a failed load left half-read is not kept: the game starts afresh.
        if (data != nullptr) {
            data->reset();
        }
        m_bCanContinue = false;
        m_bSuspended = false;
        m_suspendedDungeon.clear();
        setResult(kResultFailed);
        return;
    }
    m_bCanContinue = true;
    // Both values from initialize() are replaced, since the game just loaded may be suspended
    // elsewhere or not at all.
    m_bSuspended = data->getGlobalFlag(kSuspendedFlag) != 0;
    keepSuspendedDungeon();
    setResult(kResultDone);
}

void CTitle::save() {
    if (gameData() == nullptr || !GameSlot::save(kSaveSlot)) {
        debugPrint(u"The game cannot be saved into slot %d.\n", kSaveSlot);
        setResult(kResultFailed);
        return;
    }
    setResult(kResultDone);
}

void CTitle::eraseAll() {
    m_bBusy = true;
    CGameManager* game = CGameManager::getInstance();
    {
        // The inner block limits the lock to the change of the unlock flags; the reset, the
        // erasing and the fade run without it.
        CFrameGuard lock(game->getFrameLock());
        if (auto* notice = dynamic_cast<Record::CRecordNotice*>(game->getRecordNotice())) {
            if (Record::RecordManager* records = notice->getRecordManager()) {
                records->setUnlockFlags(Record::UnlockFlags{});
            }
        }
    }
    if (CGameDataManager* data = gameData()) {
        data->reset();
    }
    GameSlot::erase(kSaveSlot);
    // Leads back to the title itself, whose initialize() then looks at the slot afresh.
    jumpAfterFade(SceneTypes::Title);
}

void CTitle::quit() {
    // draw() leaves the script out from here on, while the movie may still be drawn until the
    // window is gone.
    m_bDrawScript = false;
    if (IGameWindow* window = CGameManager::getInstance()->getGameWindow()) {
        window->closeWindow();
    }
}

void CTitle::fadeOut(std::function<void()> followUp) {
    auto effect = std::make_shared<Tavrin::Graphics::TvFadeScreenEffect>(
        Tavrin::Graphics::TvFadeScreenEffect::eFadeOut, kFadeOutSeconds, 0.0f, true);
    // Attached before the effect is handed over, so the fade cannot end without its follow-up.
    effect->addCallback(std::move(followUp));
    if (Tavrin::Graphics::TvScreenEffectController* effects =
            CGameManager::getInstance()->getScreenEffectController()) {
        effects->add(std::move(effect));
    }
}

void CTitle::jumpAfterFade(int32_t type) {
    // The controller outlives the scene; the jump is posted even when the title is gone.
    Tavrin::SceneController::TvSceneController* controller = getSceneController();
    fadeOut([controller, type] { controller->jumpScene(type); });
}

void CTitle::setResult(int32_t result) {
    m_pScript->callWithArgument("setResult", 0, CScriptValue(result));
}

bool CTitle::draw() {
    Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue();
    if (queue == nullptr) {
        return true;
    }
    if (m_bDrawScript && m_pScript) {
        // The queue runs in this frame's drawing, while the scene still lives.
        CScriptController* script = m_pScript.get();
        queue->addRenderQueue(kScriptPriority, [script] { script->callAndDiscard("draw"); });
    }
    if (m_pMovie && m_bMovieVisible) {
        IMoviePlayer* movie = m_pMovie.get();
        queue->addRenderQueue(m_moviePriority, [movie] { movie->draw(); });
        // Tested after the drawing is queued, so the movie is still drawn in the frame where its
        // end is noticed and left out from the next. The player itself is kept, which keeps the
        // queued pointer valid.
        if (!m_pMovie->isPlaying()) {
            m_bMovieVisible = false;
        }
    }
    return true;
}

// The player survives a lost device: only its device objects go here, and onResetDevice() makes
// them again.
void CTitle::onLostDevice() {
    if (m_pMovie) {
        m_pMovie->releaseDeviceObjects();
    }
}

void CTitle::onResetDevice() {
    if (m_pMovie) {
        m_pMovie->recreateDeviceObjects();
    }
}

} // namespace Fenmoor::Scene
