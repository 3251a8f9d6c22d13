/*
 * Shows how a run ended, or a record stored earlier, and then picks the scene that follows. The
 * constructor takes the record from the result settings or fills it from the run, and that choice
 * of mode steers the scrolling, sound and fades afterwards. Update scrolls the two text panels
 * into place and runs one phase per frame: settle, wait, offer a retry, fade out, leave. Finalize
 * renews the player, saves and discards the suspended floor, except when the report screen is
 * next, where it returns early and changes nothing.
 */
#include "game/scene/Result.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/SceneController.h"
#include "engine/system/DebugOutput.h"
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/record/RecordManager.h"
#include "game/data/record/RecordNotice.h"
#include "game/data/replay/ReplayController.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/dungeon/MapCell.h"
#include "game/scene/GameSlot.h"
#include "game/scene/SceneFactory.h"
#include "game/scene/SceneID.h"
#include "game/ui/GeneralWindow.h"

#include <algorithm>
#include <vector>

namespace Fenmoor::Scene {

namespace Graphics = Tavrin::Graphics;
using Tavrin::Utility::debugPrint;

namespace {

constexpr uint32_t kKeyDecide = 5;
constexpr uint32_t kKeyCancel = 6;
constexpr uint32_t kKeySkip = 11;

constexpr const char16_t* kOutcomeTitle = u"<#255:POSX>今回の調査結果";
constexpr const char16_t* kRetryQuestion = u"同じダンジョンに再挑戦しますか？";

CGameManager& game() {
    return *CGameManager::getInstance();
}
CSettingDataManager* settingData() {
    return dynamic_cast<CSettingDataManager*>(game().getSettingData());
}
CGameDataManager* gameData() {
    return dynamic_cast<CGameDataManager*>(game().getGameData());
}
Replay::CReplayController* replayController() {
    return dynamic_cast<Replay::CReplayController*>(game().getReplayControl());
}
// The dungeon the current replay record names (empty without one).
std::u16string replayDungeon() {
    const Replay::CReplayController* replay = replayController();
    return replay != nullptr ? replay->getDungeonScript() : std::u16string();
}

bool isPushed(uint32_t key) {
    const auto keys = game().getVirtualKey();
    return keys && keys->isPush(key);
}

std::shared_ptr<CGeneralWindow> makeWindow(int32_t frameStyle) {
    auto window = std::make_shared<CGeneralWindow>(frameStyle);
    window->initialize(game().createFontRenderer());
    return window;
}

} // namespace

// Picks the mode and completes the record before the windows are built, since their texts are made
// from it once, here.
CResult::CResult() {
    m_record.clear();
    // Provisional: initialize withdraws the offer when the run was cleared or returned from.
    m_bRetryOffered = !replayDungeon().empty();

    if (CSettingDataManager* settings = settingData()) {
        const CResultSetting& setting = settings->getResultSetting();
        m_nextScene = setting.nextScene;
        // A stored record wins over the current run and is copied, so the scene does not depend on
        // the settings keeping it.
        if (const CResultInfo* stored = settings->getResultRecordToShow()) {
            m_record = *stored;
            m_bStoredMode = true;
        } else if (CGameDataManager* data = gameData()) {
            // Stays empty without a replay or a current frame, so fillFromRun can tell a missing
            // value from 0.
            std::optional<float> elapsed;
            if (const Replay::CReplayController* replay = replayController()) {
                if (const auto frame = replay->getCurrentFrame()) {
                    elapsed = frame->frameValue;
                }
            }
            m_record.fillFromRun(CRunEnd{setting, nullptr, *data, replayDungeon(), elapsed});
        }
    }
    // Starting at the wait skips the scroll and also Phase_Settled, so looking at a stored record
    // unlocks nothing.
    if (m_bStoredMode) {
        m_phase = Phase_Waiting;
    }

    buildOutcomeWindow();
    buildDetailsWindow();
    buildRetryDialog();

    m_scrollY = kScrollStart;
    m_scrollStep = kScrollStep;
    m_scrollInterval = kScrollInterval;
    m_timer = kScrollInterval;
    if (m_bStoredMode) {
        m_scrollY = 0.0f;
        m_timer = 0.0f;
    }
}

CResult::~CResult() {
    m_pOutcomeWindow.reset();
    m_pDetailsWindow.reset();
    m_pRetryDialog.reset();
    m_background.reset();
}

void CResult::buildOutcomeWindow() {
    m_pOutcomeWindow = makeWindow(0);
    m_pOutcomeWindow->setWindowSize(800.0f, 184.0f);
    m_pOutcomeWindow->setWindowMode(IGeneralWindow::WindowMode_Text);
    m_pOutcomeWindow->setTitle(kOutcomeTitle);
    m_pOutcomeWindow->setShowTitle(true);
    m_pOutcomeWindow->setInputEnabled(true);
    m_pOutcomeWindow->setText(makeOutcomeText(m_record));
}

void CResult::buildDetailsWindow() {
    m_pDetailsWindow = makeWindow(0);
    m_pDetailsWindow->setWindowSize(800.0f, 264.0f);
    m_pDetailsWindow->setWindowMode(IGeneralWindow::WindowMode_Text);
    m_pDetailsWindow->setShowTitle(false);
    m_pDetailsWindow->setFrameVisibility(false);
    m_pDetailsWindow->setInputEnabled(true);
    m_pDetailsWindow->setText(makeDetailsText(m_record));
}

void CResult::buildRetryDialog() {
    m_pRetryDialog = makeWindow(1);
    m_pRetryDialog->setLocation(105.0f, 208.0f);
    m_pRetryDialog->setWindowMode(IGeneralWindow::WindowMode_List);
    // The dialog lives no longer than the scene, which its entries call back.
    m_pRetryDialog->addListItemEx(
        u"はい", [this](int32_t index) { onRetryAnswer(index); }, 0);
    m_pRetryDialog->addListItemEx(
        u"いいえ", [this](int32_t index) { onRetryAnswer(index); }, 0);
    m_pRetryDialog->setWindowSize(590.0f, 184.0f);
    m_pRetryDialog->setTitle(kRetryQuestion);
    m_pRetryDialog->setSelectItemIndex(0);
    m_pRetryDialog->setShowTitle(true);
    m_pRetryDialog->setFrameVisibility(true);
    m_pRetryDialog->setInputEnabled(true);
}

// The first matching flag decides: cleared, then returned, then retired. With none set the run
// counts as failed, which initialize also uses to count the defeat.
int64_t CResult::outcomeJingleIndex() const {
    if (m_record.cleared != 0) {
        return kJingleCleared;
    }
    if (m_record.returned != 0) {
        return kJingleReturned;
    }
    return m_record.retired != 0 ? kJingleRetired : kJingleFailed;
}

Tavrin::AudioSystem::ITavrinAudioSource* CResult::outcomeJingle() const {
    const CCommonDataManager* common = game().getCommonData();
    return common != nullptr ? common->getSystemSE(outcomeJingleIndex()) : nullptr;
}

bool CResult::initialize() {
    if (const auto device = Tavrin::AudioSystem::TvAudioSystem::getInstance()->getDevice()) {
        device->setMute(false);
    }
    if (Replay::CReplayController* replay = replayController()) {
        replay->stopPlayback();
    }
    // Set before onResetDevice, which loads the background from this path here as well as after a
    // device reset.
    m_backgroundPath = m_record.backgroundPath.str();
    onResetDevice();

    IScreenFade* fade = game().getFade();
    if (!m_bStoredMode) {
        CGameDataManager* data = gameData();
        if (data != nullptr) {
            data->stopBGM(0.0f);
        }
        // Inside the live branch, so opening a stored record of a lost run does not raise the
        // count; a run just lost takes it from 4 to 5.
        if (outcomeJingleIndex() == kJingleFailed && data != nullptr) {
            data->setDefeatCount(data->getDefeatCount() + 1);
        }
        if (Tavrin::AudioSystem::ITavrinAudioSource* jingle = outcomeJingle()) {
            jingle->playNew();
        }
        if (fade != nullptr) {
            fade->reset();
        }
    } else if (fade != nullptr) {
        fade->start(IScreenFade::eFadeIn, kStoredFadeInSeconds);
    }

    // Both conditions must hold: a dungeon to go back to, and a run neither cleared nor returned
    // from. Without the offer the dialog goes, which is why later code tests the pointer.
    m_bRetryOffered = m_bRetryOffered && m_record.cleared == 0 && m_record.returned == 0;
    if (!m_bRetryOffered) {
        m_pRetryDialog.reset();
    }
    if (CSettingDataManager* settings = settingData()) {
        // Copied now, so the dungeon setting still has the name after finalize empties it in the
        // replay controller.
        settings->getDungeonSetting().dungeonScriptPath.assign(replayDungeon());
    }
    return true;
}

bool CResult::update() {
    const float dt = game().getFrameStep();
    updateScroll(dt);
    m_pOutcomeWindow->update(dt);
    m_pDetailsWindow->update(dt);
    updatePhase(dt);
    return true;
}

// Moves by at most one step per update when the interval has run out; time left over is dropped. A
// position past 0 is set to exactly 0 in the next update, and updatePhase waits for that exact
// value.
void CResult::updateScroll(float dt) {
    if (m_phase == Phase_Scrolling) {
        if (m_scrollY <= 0.0f) {
            m_scrollY = 0.0f;
        } else {
            m_timer -= dt;
            if (m_timer <= 0.0f) {
                m_scrollY += m_scrollStep;
                m_timer = m_scrollInterval;
            }
        }
    }
    m_pOutcomeWindow->setLocation(0.0f, m_scrollY);
    m_pDetailsWindow->setLocation(0.0f, m_scrollY + kDetailsOffset);
}

// Runs the one case for the phase at entry, so a phase set here takes effect in the next update.
void CResult::updatePhase(float dt) {
    const bool advance = isPushed(kKeyDecide) || isPushed(kKeyCancel);
    switch (m_phase) {
    case Phase_Scrolling:
        if (advance || m_scrollY == 0.0f) {
            if (m_scrollY > 0.0f) {
                m_scrollY = 0.0f;
            }
            m_phase = Phase_Settled;
        }
        break;
    // This phase passes in one update, so the run values are cleared and the unlock is asked for
    // once. The braces keep the lock until the case ends.
    case Phase_Settled: {
        // The scenes update under the frame lock already; it is taken again (it is recursive) to
        // reach the record notice, which loader threads reach under it too.
        CFrameGuard lock(game().getFrameLock());
        auto* notice = dynamic_cast<Record::CRecordNotice*>(game().getRecordNotice());
        if (Record::RecordManager* records = notice != nullptr ? notice->getRecordManager() : nullptr) {
            records->clearRunValues();
            records->unlock(kUnlockResult, nullptr);
        }
        if (m_bRetryOffered) {
            // The scroll's timer now serves as the dialog's delay; it starts counting down in
            // Phase_Retry, not while waiting.
            m_timer = kDialogDelay;
        }
        m_phase = m_bRetryOffered ? Phase_Waiting : Phase_Leave;
        break;
    }
    case Phase_Waiting:
        if (advance) {
            m_phase = m_bRetryOffered ? Phase_Retry : Phase_Leave;
        }
        break;
    case Phase_Retry:
        // Asked before the dialog is updated, since a due story scene replaces the retry: the
        // offer is withdrawn and the dialog gets no update.
        checkStory();
        if (m_nextScene == Adventure || !m_bRetryOffered) {
            m_bRetryOffered = false;
            m_phase = Phase_Leave;
            break;
        }
        if (!m_bRetryAsked) {
            m_bRetryAsked = true;
            debugPrint(u"Result: the retry asked\n");
        }
        m_timer -= dt;
        if (m_pRetryDialog) {
            m_pRetryDialog->update(dt);
        }
        if (m_timer <= 0.0f && (isPushed(kKeyDecide) || isPushed(kKeySkip))) {
            m_phase = Phase_Leave;
        }
        break;
    case Phase_Leave:
        // With the offer standing, the answer was the key press and no other is needed; without it
        // the scene waits here for decide or cancel.
        if (advance || m_bRetryOffered) {
            if (!m_bStoredMode) {
                if (IScreenFade* fade = game().getFade()) {
                    fade->start(IScreenFade::eFadeOut, kFadeOutSeconds);
                }
            }
            m_phase = Phase_Leaving;
        }
        break;
    case Phase_Leaving:
        leave();
        break;
    default:
        break;
    }
}

// Sends the player to a story scene by the story number: 4 to 99 while the done flag is clear, 3
// whatever the flag says, and 100 when the run was not cleared. For others, such as 2, or 50 with
// the flag set, the next scene stays as it was.
void CResult::checkStory() {
    const CGameDataManager* data = gameData();
    CSettingDataManager* settings = settingData();
    if (data == nullptr || settings == nullptr) {
        return;
    }
    const int32_t story = data->getGlobalInt(kStoryInteger);
    const bool storyDone = data->getGlobalFlag(kStoryDoneFlag) != 0;
    const char16_t* script = nullptr;
    if (story >= 4 && story <= 99 && !storyDone) {
        script = kStoryScript;
    } else if (story == 3) {
        script = kStoryRetryScript;
    } else if (story == 100 && m_record.cleared == 0) {
        script = kStoryEndingScript;
    }
    if (script != nullptr) {
        settings->getADVSetting().scriptFilePath.assign(script);
        m_nextScene = Adventure;
    }
}

void CResult::leave() {
    IScreenFade* fade = game().getFade();
    // Called in each update of Phase_Leaving until the fade has finished, so the jump comes after
    // the fade out.
    if (fade != nullptr && !fade->isFinished()) {
        return;
    }
    Tavrin::SceneController::TvSceneController& controller = *getSceneController();
    // A next scene that is set outranks the outcome. In stored mode it leads to a return to the
    // calling scene, not a jump, as the result was opened on top of it. With 0 the outcome
    // decides: the title after a clear or a return, the dungeon after a chosen retry, else the
    // logo.
    if (m_nextScene != 0) {
        if (m_bStoredMode) {
            controller.returnScene();
        } else {
            game().requestSceneJump(m_nextScene);
        }
    } else if (m_record.cleared != 0 || m_record.returned != 0) {
        controller.jumpScene(Title);
    } else if (m_bRetryChosen) {
        controller.jumpScene(Dungeon);
    } else {
        controller.jumpScene(Logo);
    }
}

bool CResult::draw() {
    if (Graphics::TvRenderQueue* queue = game().getRenderQueue()) {
        queue->addRenderQueue(kDrawPriority, [this] { drawScene(); });
    }
    return true;
}

void CResult::drawScene() {
    Graphics::ITavrinRenderer* renderer = game().getRenderer();
    if (renderer == nullptr) {
        return;
    }
    Graphics::ITavrinSprite* sprite = renderer->getSprite();
    const float width = static_cast<float>(game().getSetting().getWindowWidth());
    const float height = static_cast<float>(game().getSetting().getWindowHeight());
    const Graphics::TvRectangle whole{0.0f, 0.0f, width, height};

    bool pictureBehind = false;
    // The path decides, not the texture: a background that failed to load leaves the screen
    // without a picture and does not fall back to the capture.
    if (!m_backgroundPath.empty()) {
        if (m_background) {
            const Graphics::TvSpriteStateScope state(sprite);
            sprite->draw(m_background.getTexture(), whole, nullptr);
            pictureBehind = true;
        }
    } else if (m_record.dead != 0 || m_record.retired != 0) {
        const float shade = m_bStoredMode ? kStoredDim : 1.0f;
        Graphics::TvSpriteState dimmed;
        dimmed.diffuse = Graphics::TvColor{shade, shade, shade, 1.0f};
        const Graphics::TvSpriteStateScope state(sprite, dimmed);
        if (m_record.drawScreenShot != 0 && game().getRenderTarget()) {
            sprite->draw(game().getRenderTarget().get(), whole, nullptr);
            pictureBehind = true;
        }
    }
    // A stored record's capture is dimmed enough already; a run just ended lies over the bright
    // floor it ended on.
    if (pictureBehind && !m_bStoredMode) {
        // From the foot of the outcome window's rim, which the frame draws 12 pixels above the
        // window's bottom, so that no strip of the bright picture shows between the two.
        const float top = std::max(0.0f, m_scrollY + kOutcomeHeight - kFrameFootMargin);
        if (top < height) {
            sprite->drawFill(Graphics::TvColor{0.0f, 0.0f, 0.0f, kDetailsShade},
                             Graphics::TvRectangle{0.0f, top, width, height});
        }
    }

    m_pOutcomeWindow->draw();
    m_pDetailsWindow->draw();

    if (m_phase == Phase_Retry && m_pRetryDialog && m_bRetryOffered) {
        sprite->drawFill(Graphics::TvColor{0.0f, 0.0f, 0.0f, kDialogShade}, whole);
        m_pRetryDialog->draw();
    }
}

bool CResult::finalize() {
    // Report as next scene means a stored record was opened from there, so the player, the save
    // and the suspended floor must stay untouched.
    if (m_nextScene == Report) {
        return true;
    }
    if (Tavrin::AudioSystem::ITavrinAudioSource* jingle = outcomeJingle()) {
        jingle->stop(0.0f);
    }
    // Before the save, so the slot is written with the player already renewed.
    recreatePlayer();

    // The game data that no longer asks for a floor is saved first, and the floor removed after:
    // a crash or a failed save between the two then leaves the suspend point whole, or none,
    // never a game data that asks for a floor that is gone. The floor goes whether the save
    // succeeded or not, since a finished or lost run is never resumed; a failed save has said
    // why on stderr (the file and the reason), as every save does. When nothing fails, the files
    // end as removing the floor first would leave them.
    CGameDataManager* data = gameData();
    if (data != nullptr) {
        data->setGlobalFlag(CGameDataManager::kSuspendFlag, 0);
        data->setGlobalInt(CGameDataManager::kSuspendToken, 0);
        if (!GameSlot::save(kSaveSlot)) {
            debugPrint(u"The game cannot be saved into slot %d.\n", kSaveSlot);
        }
    }
    GameSlot::discardDungeonData(kSaveSlot);
    if (Replay::CReplayController* replay = replayController()) {
        // The constructor reads this name to offer a retry, so a name left here would offer it
        // again in a later result.
        replay->setDungeonScript(u"");
    }
    if (data != nullptr) {
        for (uint32_t flag : kClearedStoryFlags) {
            data->setGlobalFlag(flag, 0);
        }
    }
    if (CSettingDataManager* settings = settingData()) {
        settings->getResultSetting().drawScreenShot = 1;
    }
    return true;
}

// Replaces the player by a new one. After a clear or a return the old items move to it; otherwise
// they are dropped with the list and the player data is reset.
void CResult::recreatePlayer() {
    CGameDataManager* data = gameData();
    if (data == nullptr) {
        return;
    }
    std::vector<std::shared_ptr<Item::CItem>> kept;
    if (const std::shared_ptr<Actor::CPlayer>& old = data->getPlayerObject()) {
        // The cell is told first, while the old player is still there, so it does not keep an
        // object that has been replaced.
        if (Dungeon::CMapCell* cell = old->getCell()) {
            cell->removeCellObject(old.get());
        }
        // Copies of the shared pointers keep the items alive when createPlayer replaces their
        // owner.
        kept.assign(old->getItemList().begin(), old->getItemList().end());
    }
    data->createPlayer(kPlayerDirectory, kPlayerHUDScript);
    if (m_record.cleared != 0 || m_record.returned != 0) {
        if (const std::shared_ptr<Actor::CPlayer>& player = data->getPlayerObject()) {
            for (std::shared_ptr<Item::CItem>& item : kept) {
                player->addItem(std::move(item));
            }
        }
    } else {
        data->resetPlayerData();
    }
}

// Drops the texture but keeps the path, from which onResetDevice loads it again.
void CResult::onLostDevice() {
    m_background.reset();
}

void CResult::onResetDevice() {
    if (m_backgroundPath.empty()) {
        return;
    }
    Graphics::ITavrinRenderer* renderer = game().getRenderer();
    CPooledStreamReader* reader = game().getStreamReader();
    if (renderer == nullptr || reader == nullptr || !reader->open(m_backgroundPath)) {
        debugPrint(u"Not open logo file.\n");
        return;
    }
    const bool created =
        Graphics::tvSucceeded(renderer->getTextureManager()->createTexture(m_background.put(), reader));
    // Closed before the result is looked at, so a failed creation does not leave the pooled reader
    // open; drawScene then goes without the picture.
    reader->close();
    if (!created) {
        debugPrint(u"Failed logo texture creation.\n");
    }
}

} // namespace Fenmoor::Scene
