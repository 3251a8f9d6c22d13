#include "game/dungeon/Dungeon.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/xaudio2/XAudio2Device.h"
#include "engine/font/FontRenderer.h"
#include "engine/movie/TheoraPlayer.h"
#include "engine/thread/Thread.h"
#include "game/actor/Player.h"
#include "game/actor/PlayerLayerLink.h"
#include "game/core/manager/EffectList.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/data/replay/ReplayController.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/MapRenderer.h"
#include "game/dungeon/MessageManager.h"
#include "game/dungeon/MiniMapRenderer.h"
#include "game/dungeon/TurnController.h"
#include "game/item/Item.h"

namespace Fenmoor::Dungeon {

CDungeon::CDungeon() : HsmBase(&CDungeon::stateLoading) {
    if (CGameManager* game = CGameManager::getInstance()) {
        m_pFontRenderer = game->createFontRenderer();
    }
    finalize();
}

CDungeon::~CDungeon() {
    finalize();
    // The map may outlive the floor; its searches must not keep asking this object.
    setMap(nullptr);
}

bool CDungeon::initialize() {
    finalize();
    CGameManager* game = CGameManager::getInstance();
    if (Tavrin::Graphics::ITavrinRenderer* renderer = game->getRenderer()) {
        renderer->getTextureManager()->cleanTexture();
    }
    if (auto device = Tavrin::AudioSystem::TvAudioSystem::getInstance()->getDevice()) {
        device->cleanUpCache();
    }

    m_pTurnController = std::make_shared<CTurnController>();
    createMapRenderer();
    m_pActionManager = std::make_shared<Action::CActionManager>(this);
    m_pMessageManager = std::make_shared<CMessageManager>(this);
    // A floor without its quick log could not show what happens on it.
    if (!m_pMessageManager->createQuickLog()) {
        return false;
    }
    m_pEffectManager = game->getSceneSide().createEffectList();

    auto loader = std::make_shared<Tavrin::Thread::TvThread>([this] { runJobs(); });
    // A job that throws leaves the floor half set up and its job in the list for good, which the
    // loading screen waits to see emptied: the run ends there, as a failed floor script ends it.
    loader->setExceptionEndsProgram(true);
    loader->suspend(0);
    m_pLoaderThread = loader;
    if (loader->start() < 0) {
        m_pLoaderThread.reset();
        return false;
    }

    // A dungeon used before starts again from the loading screen, not where it stood.
    initialTransition(&CDungeon::stateLoading);
    m_stateTick = 0;
    start();

    // The first job: the suspended expedition the scenes asked for, or the dungeon they named.
    auto* settings = dynamic_cast<CSettingDataManager*>(game->getSettingData());
    if (settings == nullptr) {
        return false;
    }
    const CDungeonSetting& block = settings->getDungeonSetting();
    const std::u16string dungeonScript = block.dungeonScriptPath.str();
    if (block.resume != 0) {
        // Entering the scene clears the block before the job runs: a failed resume starts
        // afresh from the dungeon named now.
        m_saveSlotForResume = block.slot;
        m_resumeFallbackPath = dungeonScript;
        addJob([this] { resumeFloor(); });
        return true;
    }
    if (dungeonScript.empty()) {
        return false;
    }
    // The expedition is of this dungeon: its floors and its result name it. The world map names
    // it before it comes here, but a retry from the result comes straight back after the result
    // cleared the name, and its result would be ranked under no dungeon and offer no retry.
    if (auto* replay = dynamic_cast<Replay::CReplayController*>(game->getReplayControl());
        replay != nullptr && replay->getDungeonScript().empty()) {
        replay->setDungeonScript(dungeonScript);
    }
    addJob([this, dungeonScript] {
        if (m_pFloorSetup != nullptr) {
            m_pFloorSetup->setupDungeon(dungeonScript);
        }
    });
    return true;
}

void CDungeon::update() {
    // Before the removed objects are released: the test reads their removed flags.
    if (m_pActionManager) {
        m_pActionManager->removeObsolete();
    }
    releaseRemoved();
    runDeferredCalls();
    pauseMusicForJingle();
    dispatch(CDungeonEvent{CDungeonEvent::kUpdate});
}

// The music pauses while the jingle plays, and goes on once it has ended (also after a pause
// of any other cause).
void CDungeon::pauseMusicForJingle() {
    namespace Audio = Tavrin::AudioSystem;
    CGameManager* game = CGameManager::getInstance();
    CCommonDataManager* common = game->getCommonData();
    Audio::ITavrinAudioSource* jingle = common != nullptr ? common->getSystemSE(kJingleSystemSE) : nullptr;
    const IGameData* data = game->getGameData();
    Audio::ITavrinAudioSource* music = data != nullptr ? data->getBGMSource() : nullptr;
    if (jingle == nullptr || music == nullptr) {
        return;
    }
    const bool jinglePlays = jingle->getStatus() == Audio::kAudioStatusPlaying;
    const int32_t musicStatus = music->getStatus();
    if (jinglePlays && musicStatus == Audio::kAudioStatusPlaying) {
        music->pause();
    } else if (!jinglePlays && musicStatus == Audio::kAudioStatusPaused) {
        music->replay();
    }
}

void CDungeon::draw() {
    // Loaders touch the floor only under the frame lock; the game thread's queueing pass too.
    CFrameGuard lock(CGameManager::getInstance()->getFrameLock());
    dispatch(CDungeonEvent{CDungeonEvent::kDraw});
}

void CDungeon::finalize() {
    stopMovie();
    // The loaders' jobs run to their end first, with the floor still whole; the game thread may
    // hold the frame lock here (a scene change), which the stops let go while they wait.
    CGameManager* game = CGameManager::getInstance();
    if (m_pLoaderThread) {
        game->getFrameLock().stopLoader(*m_pLoaderThread);
    }
    if (m_pActionManager) {
        m_pActionManager->stopLoader();
    }
    game->getSceneSide().clearLayers();
    if (m_pPlayer != nullptr) {
        removeActor(m_pPlayer);
        if (auto* player = dynamic_cast<Actor::CPlayer*>(m_pPlayer)) {
            player->setPlayerLayer(nullptr);
        }
        m_pPlayer = nullptr;
    }
    m_pPlayerLayer.reset();
    releaseRemoved();

    m_pMiniMapRenderer.reset();
    m_pMapRenderer.reset();
    setMap(nullptr);
    m_pActionManager.reset();
    m_pTurnController.reset();
    m_pMessageManager.reset();
    m_pEffectManager.reset();
    m_pEventLayer = nullptr;

    m_floorData = CFloorData();
    releaseEventScript();
    m_jumpSceneType = 0;
    {
        std::lock_guard lock(m_deferredMutex);
        m_deferredCalls.clear();
    }

    if (m_pLoaderThread) {
        game->getFrameLock().stopLoader(*m_pLoaderThread);
        m_pLoaderThread.reset();
    }
    m_jobs.clear();
    m_jobListEmpty.reset();

    resetLoadingScreen();
    m_pHudScript.reset();
    m_hudVisible = true;

    m_floorItems.clear();
    m_enemyList.clear();
    m_lastGeneratedTurn = -1;
    m_saveSlotForResume = 0;
    m_resumeFallbackPath.clear();
    // No state runs until the next initialize enters the loading state again.
    m_inLoadingState.store(false, std::memory_order_release);
}

void CDungeon::onLostDevice() {
    if (m_pBackMovie) {
        m_pBackMovie->releaseDeviceObjects();
    }
}

void CDungeon::onResetDevice() {
    if (m_pBackMovie) {
        m_pBackMovie->recreateDeviceObjects();
    }
}

namespace {

std::shared_ptr<Tavrin::Platform::Audio::VoiceEngine> voiceEngine() {
    auto device = Tavrin::AudioSystem::TvAudioSystem::getInstance()->getDevice();
    auto* voices = dynamic_cast<Tavrin::AudioSystem::XAudio2::XAudio2Device*>(device.get());
    return voices != nullptr ? voices->getEngine() : nullptr;
}

} // namespace

void CDungeon::playMovie(const std::u16string& path, int32_t priority, bool loop) {
    CGameManager* game = CGameManager::getInstance();
    const std::shared_ptr<Tavrin::Platform::Audio::VoiceEngine> voices = voiceEngine();
    stopMovie();
    const auto& reader = game->getMovieReader();
    if (!reader || !reader->open(path)) {
        return;
    }
    reader->close();
    m_pBackMovie = std::make_unique<Theora::TheoraPlayer>(game->getRenderer(), voices.get());
    m_pBackMovie->setLoop(loop);
    m_backMoviePriority = priority;
    if (!m_pBackMovie->open(path, reader, 0, 0, kMovieWidth, kMovieHeight, true)) {
        stopMovie();
    }
}

void CDungeon::stopMovie() {
    if (m_pBackMovie) {
        m_pBackMovie->stop();
        m_pBackMovie.reset();
    }
    m_backMoviePriority = 0;
}

bool CDungeon::isMoviePlaying() const {
    return m_pBackMovie && m_pBackMovie->isPlaying();
}

void CDungeon::setBackgroundColor(uint32_t color) {
    m_floorData.backgroundColor = color;
    CGameManager::getInstance()->setClearColor(color);
}

void CDungeon::setBGMFilePath(const std::u16string& path) {
    m_floorData.currentBGMFilePath.assign(path);
}

} // namespace Fenmoor::Dungeon
