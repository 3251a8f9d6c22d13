#pragma once

#include "engine/archive/PackedStreamReader.h"
#include "engine/font/BitmapFont.h"
#include "engine/font/BitmapFontLoader.h"
#include "engine/font/FontRenderer.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ScreenEffect.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/input/VirtualKey.h"
#include "engine/scene/SceneController.h"
#include "engine/system/XorshiftRandomGenerator.h"
#include "engine/thread/CriticalSection.h"
#include "engine/thread/Thread.h"
#include "engine/timer/FPSTimer.h"
#include "game/core/common/CommonDataManager.h"
#include "game/core/manager/ActionRequests.h"
#include "game/core/manager/FrameLock.h"
#include "game/core/manager/GameData.h"
#include "game/core/manager/GameWindow.h"
#include "game/core/manager/LegacySaveLoader.h"
#include "game/core/manager/MoviePlayer.h"
#include "game/core/manager/NoSceneSide.h"
#include "game/core/manager/RadixTree.h"
#include "game/core/manager/ReaderPool.h"
#include "game/core/manager/RecordNoticeDisplay.h"
#include "game/core/manager/ReleasedPtr.h"
#include "game/core/manager/ReplayControl.h"
#include "game/core/manager/ReplayRun.h"
#include "game/core/manager/SceneJumpCheck.h"
#include "game/core/manager/ScreenFade.h"
#include "game/core/manager/SettingDataBlocks.h"
#include "game/core/manager/StartupPrefetch.h"
#include "game/core/manager/StartupSequence.h"
#include "game/core/settings/GameSetting.h"
#include "game/core/sound/SEManager.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Fenmoor {

namespace Dungeon {
class CDungeon;
}
namespace Item {
class CItemFactory;
namespace Sign {
class CSignFactory;
}
} // namespace Item

// What the game manager takes from its surroundings. The standard environment is the real
// program; tests replace parts of it.
struct CGameManagerEnvironment {
    // The data archives, relative to the start-up directory, in mounting order.
    std::vector<std::u16string> archiveNames;
    // The graphics library's entry.
    std::function<Tavrin::Graphics::ITavrinGraphics*()> createGraphics;
    // The message box (UTF-8 text and caption).
    std::function<void(std::string_view text, std::string_view caption)> showMessage;
    // The scenes the game thread runs in place of the installed factory (setSceneFactory);
    // tests give their own here.
    std::function<std::shared_ptr<Tavrin::SceneController::ITavrinSceneFactory>()> createSceneFactory;
    // The scene the game thread jumps to first: the start-up scene.
    int32_t startupSceneID = 2;

    static CGameManagerEnvironment standard();
};

// The hub of the game: owns the archive readers, the graphics objects, the fonts, the frame
// timer, the scene controller and the game keys, and runs the game thread's frame loop.
// Reached through `getInstance`; the application initializes it on the window thread once
// the window exists and terminates it after the message loop.
class CGameManager : public Tavrin::SceneController::ITavrinSceneEventListener {
public:
    // The item-name completion's word tree: readings to origin-tagged display names.
    using CWordTree = RadixTree<std::u16string, std::u16string>;

    static constexpr uint32_t kFramesPerSecond = 60;
    static constexpr uint32_t kScreenEffectPriority = 5500000;
    static constexpr uint32_t kGameKeyCount = 12;
    static constexpr uint32_t kKeyRepeatInterval = 8;
    // The game thread's pause per pass while the graphics device is lost.
    static constexpr uint32_t kLostDeviceSleepMs = 15;
    // Where the record notice is centred on the screen.
    static constexpr float kRecordNoticeX = 400.0f;
    static constexpr float kRecordNoticeY = 536.0f;

    static CGameManager* getInstance();

    CGameManager();
    ~CGameManager() override;
    CGameManager(const CGameManager&) = delete;
    CGameManager& operator=(const CGameManager&) = delete;

    void setEnvironment(CGameManagerEnvironment environment) { m_environment = std::move(environment); }
    const CGameManagerEnvironment& getEnvironment() const { return m_environment; }
    // The application window; set before `initialize`.
    void setGameWindow(IGameWindow* window) { m_pWindow = window; }
    IGameWindow* getGameWindow() const { return m_pWindow; }
    // The window's settings; the defaults while there is no window.
    const CGameSetting& getSetting() const { return m_pWindow ? m_pWindow->getSetting() : m_defaultSetting; }

    // The start-up steps of the game manager's own members, each with its undo. The
    // application's assembly list puts them, and the services of the higher tiers, in the
    // game's order.
    enum class CoreStep {
        Archives,              // the music, movie and first pool readers
        Graphics,              // the graphics library's object
        GraphicsDevice,        // its device, of the screen size
        Renderer,              // the renderer over the first pool reader
        RenderTarget,          // a texture of the screen size
        RenderQueue,           // the render queue and the screen effects
        Fonts,                 // the font loader, the main and the small font
        Audio,                 // the audio system
        Random,                // the random generator, seeded from the clock
        SceneListener,         // the manager listens to scene changes
        SoundEffects,          // the sound-effect manager
        InputBindings,         // the devices and the game keys
        GameThreadExitHandler, // the game thread's end closes the window
        GameThread,            // the frame loop starts
    };
    CStartupStep getCoreStep(CoreStep step);
    // Every core step in the game's order: what a manager without the higher services runs.
    std::vector<CStartupStep> getCoreSteps();

    // The start-up list that `initialize` runs; the core steps until the application
    // installs its own.
    void setInitializationSteps(std::vector<CStartupStep> steps) { m_initializationSteps = std::move(steps); }
    const std::vector<CStartupStep>& getInitializationSteps() const { return m_initializationSteps; }
    // Starts reading what the start-up's fonts and common data steps will read, on a thread, so
    // that it runs in the window's start-up pause (see CStartupPrefetch); the fonts are the ones
    // the settings choose. The renderer and audio steps hand the results to the texture manager
    // and the audio device, and the end of `initialize` stops it.
    void startStartupPrefetch(bool highFont);
    // Runs the start-up list; false at the first step that fails, after taking back that step
    // and the ones before it (see getFailedStep).
    bool initialize();
    // On the window thread after the game thread has ended: takes the start-up list back,
    // last step first. The singleton instance releases itself at the end.
    void terminate();
    // The name of the step that made `initialize` fail; empty otherwise.
    const std::u16string& getFailedStep() const { return m_startup.getFailedStep(); }

    // A new reader over the data archives, or empty after the data-file message box.
    std::shared_ptr<Tavrin::FileArchiver::TvPackedStreamReader> mountArchives();
    // A reader of the pool for one entry (see CStreamReaderPool); null when no reader can be had.
    CPooledStreamReader* getStreamReader() { return m_readerPool.getStreamReader(); }
    CStreamReaderPool& getReaderPool() { return m_readerPool; }
    const std::shared_ptr<Tavrin::FileArchiver::TvPackedStreamReader>& getMusicReader() const {
        return m_pMusicReader;
    }
    const std::shared_ptr<Tavrin::FileArchiver::TvPackedStreamReader>& getMovieReader() const {
        return m_pMovieReader;
    }

    std::shared_ptr<Tavrin::FontLib::TvBitmapFontLoader> getFontLoader() const { return m_pFontLoader; }
    std::shared_ptr<Tavrin::FontLib::TvBitmapFont> getFont() const { return m_pFont; }
    std::shared_ptr<Tavrin::FontLib::TvBitmapFont> getSmallFont() const { return m_pSmallFont; }
    std::shared_ptr<Tavrin::FontLib::TvFontRenderer> createFontRenderer() const;
    std::shared_ptr<Tavrin::FontLib::TvFontRenderer> createSmallFontRenderer() const;

    // The game keys: creates the devices and the one virtual key.
    bool setupInputBindings();
    std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> getVirtualKey() const;
    std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> getVirtualKeyAt(size_t index) const;
    // Puts the keys in place of the game keys (tests hold keys through it); null: no keys. The
    // live twin of the old keys goes with them.
    void setVirtualKey(std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> keys);
    // The game keys as the devices give them, sampled in the same pass as the game keys but
    // never answered by a replay's playback: what the playback controls read while the game keys
    // say what was recorded. Without a twin of their own (tests that hold keys), the game keys.
    std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> getLiveVirtualKey() const;
    // Tests give the live keys their own keys; null: back to the game keys.
    void setLiveVirtualKey(std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> keys) {
        m_pLiveVirtualKey = std::move(keys);
    }

    // A new movie player drawing with the renderer and sounding through the audio device's
    // voices (none without a sound device).
    std::unique_ptr<IMoviePlayer> createMoviePlayer() const;
    // Tests make scripted players here; null puts back the game's player.
    void setMoviePlayerMaker(std::function<std::unique_ptr<IMoviePlayer>()> maker) {
        m_moviePlayerMaker = std::move(maker);
    }

    // The game thread's body: the frame loop.
    void gameThreadMain();
    // The game thread's exit handler: closes the window, which ends the program.
    void onGameThreadEnd();
    void onChangeScene(const std::shared_ptr<Tavrin::SceneController::TvSceneBase>& scene) override;

    // The parts of `initialize` that tests and the device reset use on their own.
    bool createRenderQueue();
    bool startGameThread();

    Tavrin::Graphics::ITavrinGraphics* getGraphics() const { return m_pGraphics.get(); }
    Tavrin::Graphics::ITavrinRenderer* getRenderer() const { return m_pRenderer.get(); }
    // Takes over a renderer (released with the manager); for set-ups without `initialize`.
    void setRenderer(Tavrin::Graphics::ITavrinRenderer* renderer) { m_pRenderer.reset(renderer); }
    const Tavrin::Graphics::TvTexturePtr& getRenderTarget() const { return m_pRenderTarget; }
    Tavrin::Graphics::TvRenderQueue* getRenderQueue() const { return m_pRenderQueue.get(); }
    Tavrin::Graphics::TvScreenEffectController* getScreenEffectController() const {
        return m_pScreenEffects.get();
    }
    Tavrin::Timer::TvFPSTimer& getFrameTimer() { return m_frameTimer; }
    float getFrameStep() const { return m_frameStep; }
    void setFrameStep(float seconds) { m_frameStep = seconds; }
    Tavrin::Random::ITavrinRandomGenerator* getRandomGenerator() const { return m_pRandom.get(); }
    // Replaces the game's generator (tests give a scripted sequence); the Random start-up step
    // installs the seeded xorshift generator.
    void setRandomGenerator(std::unique_ptr<Tavrin::Random::ITavrinRandomGenerator> generator) {
        m_pRandom = std::move(generator);
    }
    // The floor's random draws (getRange and getRangeReal of the game's generator). On a loader
    // thread they draw under the frame lock, so a replay sees them in the same order. 0 without
    // a generator.
    int32_t drawRange(int32_t min, int32_t max);
    float drawRangeReal(float min, float max);
    // The calling thread's object when it is a loader thread, that is a thread the thread
    // manager started other than the game thread and the thread that ran `initialize` (the
    // window thread: its start-up scripts run before any frame, and a stop request during
    // start-up must not leave them without results); null on those and on threads of no thread
    // object (the main thread).
    Tavrin::Thread::TvThread* getCallingLoader();
    Tavrin::SceneController::TvSceneController& getSceneController() { return m_sceneController; }
    uint32_t getClearColor() const { return m_clearColor.load(); }
    void setClearColor(uint32_t argb) { m_clearColor.store(argb); }
    CSEManager* getSEManager() const { return m_pSEManager.get(); }
    // The textures and sounds every scene shares; the application installs them.
    CCommonDataManager* getCommonData() const { return m_pCommonData.get(); }
    void setCommonData(std::unique_ptr<CCommonDataManager> data) { m_pCommonData = std::move(data); }
    // The record notice the frame loop updates and draws; the application installs it.
    // Loader threads reach it only under the frame lock.
    IRecordNoticeDisplay* getRecordNotice() const TAVRIN_REQUIRES(m_frameLock) {
        return m_pRecordNotice.get();
    }
    void setRecordNotice(std::unique_ptr<IRecordNoticeDisplay> notice) TAVRIN_EXCLUDES(m_frameLock) {
        CFrameGuard lock(m_frameLock);
        m_pRecordNotice = std::move(notice);
    }
    // The game's scenes; the application installs its factory before the game thread starts.
    // Without one (and without the environment's) no scene can be entered and the game ends.
    void setSceneFactory(std::shared_ptr<Tavrin::SceneController::ITavrinSceneFactory> factory) {
        m_pSceneFactory = std::move(factory);
    }
    // Posts a jump to a scene number that came from outside the code (a script, a floor's
    // settings, a save) through the scenes' check; without one (tools and tests without scenes)
    // the number is posted as given. Game thread.
    void requestSceneJump(int32_t type);
    // The scenes' check of such numbers, installed with the scene factory before the game thread
    // starts and only read afterwards; null: none.
    void setSceneJumpCheck(std::shared_ptr<ISceneJumpCheck> check) { m_pSceneJumpCheck = std::move(check); }
    // The screen fade the frame loop advances and draws; the application installs the scenes'
    // fade before the game thread starts. Null: no fade.
    IScreenFade* getFade() const { return m_pFade.get(); }
    void setFade(std::unique_ptr<IScreenFade> fade) { m_pFade = std::move(fade); }
    // The scene hand-over blocks; the application installs the setting-data manager here.
    ISettingDataBlocks* getSettingData() const { return m_pSettingData.get(); }
    void setSettingData(std::unique_ptr<ISettingDataBlocks> data) { m_pSettingData = std::move(data); }
    // The game data as the game model asks for it; null until the application installs it
    // (its start-up step), and again after its undo.
    IGameData* getGameData() const { return m_pGameData.get(); }
    void setGameData(std::unique_ptr<IGameData> data) { m_pGameData = std::move(data); }
    // The item and sign factories; the application installs them at start-up, and they are
    // only read afterwards, from any thread.
    Item::CItemFactory* getItemFactory() const { return m_pItemFactory.get(); }
    void setItemFactory(std::shared_ptr<Item::CItemFactory> factory) { m_pItemFactory = std::move(factory); }
    // The readers of the older save formats; installed at start-up and only read afterwards.
    // Null: an old save loads as no save.
    ILegacySaveLoader* getLegacySaveLoader() const { return m_pLegacySaveLoader.get(); }
    void setLegacySaveLoader(std::shared_ptr<ILegacySaveLoader> loader) {
        m_pLegacySaveLoader = std::move(loader);
    }
    Item::Sign::CSignFactory* getSignFactory() const { return m_pSignFactory.get(); }
    void setSignFactory(std::shared_ptr<Item::Sign::CSignFactory> factory) {
        m_pSignFactory = std::move(factory);
    }
    // The actions the game model asks of the dungeon. Installing null puts back the default (a
    // debug line per request).
    IActionRequests& getActionRequests() const { return *m_pActionRequests; }
    void setActionRequests(std::unique_ptr<IActionRequests> requests) {
        m_pActionRequests = requests ? std::move(requests) : std::make_unique<CDebugActionRequests>();
    }
    // The scenes as the dungeon uses them (fade, layers, windows, effects); the application
    // installs the scenes' side before the game thread starts. Installing null puts back the
    // side that makes nothing (CNoSceneSide).
    ISceneSide& getSceneSide() const { return *m_pSceneSide; }
    void setSceneSide(std::unique_ptr<ISceneSide> side) {
        m_pSceneSide = side ? std::move(side) : makeNoSceneSide();
    }
    // Updates per pass: the replay's speed (1 normally, 0 pauses the updates). The installed
    // replay's own; the value set here while none is installed.
    uint32_t getReplaySpeed() const { return m_pReplay ? m_pReplay->getSpeed() : m_replaySpeed.load(); }
    void setReplaySpeed(uint32_t speed) { m_replaySpeed.store(speed); }
    // The replay that records and plays back the game keys in the frame loop; the application
    // installs the replay controller before the game thread starts. Null: no replay.
    IReplayControl* getReplayControl() const { return m_pReplay.get(); }
    void setReplayControl(std::unique_ptr<IReplayControl> replay) { m_pReplay = std::move(replay); }
    // A developer's replay run (see IReplayRun); the application installs it before the game
    // thread starts. Null: the game keeps its own pace.
    IReplayRun* getReplayRun() const { return m_pReplayRun.get(); }
    void setReplayRun(std::unique_ptr<IReplayRun> run) { m_pReplayRun = std::move(run); }
    // The floor in play: set and cleared by the dungeon scene, read by the script tables and the
    // floor's objects from any thread. What is left set when the game thread ends goes with it.
    std::shared_ptr<Dungeon::CDungeon> getDungeon() const {
        std::lock_guard<std::mutex> lock(m_dungeonMutex);
        return m_pDungeon;
    }
    void setDungeon(std::shared_ptr<Dungeon::CDungeon> dungeon);
    // The word tree of the item-name completion: created empty with the manager, filled at
    // start-up, by saving and by the items the player handles; used on the game thread only.
    const std::shared_ptr<CWordTree>& getRadixTree() const { return m_pRadixTree; }
    CFrameLock& getFrameLock() TAVRIN_RETURN_CAPABILITY(m_frameLock) { return m_frameLock; }
    Tavrin::Thread::TvThread& getGameThread() { return m_gameThread; }

private:
    bool mountStartupArchives();
    // Takes the results read ahead back from the services and stops the reading.
    void endStartupPrefetch();
    bool createGraphics();
    bool initializeGraphicsDevice();
    bool createRenderer();
    bool createRenderTarget();
    bool loadFonts();
    bool initializeAudio();
    bool seedRandom();
    void releaseArchives();
    void releaseRenderer();
    void terminateGraphicsDevice();
    void releaseFonts();
    void terminateAudio();
    void releaseInputBindings();
    void stopGame();
    // The scene side before the scenes install theirs: it drives this manager's fade.
    std::unique_ptr<ISceneSide> makeNoSceneSide() {
        return std::make_unique<CNoSceneSide>([this] { return m_pFade.get(); });
    }
    // The device test of a pass: true when the device is lost.
    bool testDevice() TAVRIN_REQUIRES(m_frameLock);
    // The updates of a pass that run under the frame lock; false when the scenes end.
    bool updateScenes() TAVRIN_REQUIRES(m_frameLock);
    void drawFrame() TAVRIN_REQUIRES(m_frameLock);

    CFrameLock m_frameLock;
    Tavrin::Thread::TvThread m_gameThread;
    // The thread that ran `initialize`; it never counts as a loader.
    std::atomic<Tavrin::Thread::TvThread*> m_pStartupThread{nullptr};
    CStreamReaderPool m_readerPool;
    // The first reader mounted; every later one shares its archives' index and resident data.
    std::shared_ptr<const Tavrin::FileArchiver::TvPackedStreamReader> m_pMountedArchives;
    std::shared_ptr<Tavrin::FileArchiver::TvPackedStreamReader> m_pMusicReader;
    std::shared_ptr<Tavrin::FileArchiver::TvPackedStreamReader> m_pMovieReader;
    CReleasedPtr<Tavrin::Graphics::ITavrinGraphics> m_pGraphics;
    CReleasedPtr<Tavrin::Graphics::ITavrinRenderer> m_pRenderer;
    std::unique_ptr<Tavrin::Graphics::TvRenderQueue> m_pRenderQueue;
    std::unique_ptr<Tavrin::Graphics::TvScreenEffectController> m_pScreenEffects;
    std::shared_ptr<CBorrowingStreamReader> m_pFontReader;
    std::shared_ptr<Tavrin::FontLib::TvBitmapFontLoader> m_pFontLoader;
    std::shared_ptr<Tavrin::FontLib::TvBitmapFont> m_pFont;
    std::shared_ptr<Tavrin::FontLib::TvBitmapFont> m_pSmallFont;
    Tavrin::Timer::TvFPSTimer m_frameTimer;
    float m_frameStep = 0.0f;
    std::unique_ptr<Tavrin::Random::ITavrinRandomGenerator> m_pRandom;
    Tavrin::SceneController::TvSceneController m_sceneController;
    std::atomic<uint32_t> m_clearColor{0};
    std::vector<std::shared_ptr<Tavrin::InputSystem::TvVirtualKey>> m_virtualKeys;
    std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> m_pLiveVirtualKey;
    // Stands at device index 0 when there is no keyboard, so keyboard binds never read a pad.
    std::unique_ptr<Tavrin::InputSystem::ITavrinKeyBase> m_pEmptyKeyboard;
    std::unique_ptr<Tavrin::InputSystem::ITavrinKeyBase> m_pEmptyPad;
    std::unique_ptr<ISettingDataBlocks> m_pSettingData;
    std::unique_ptr<IScreenFade> m_pFade;
    std::shared_ptr<Tavrin::SceneController::ITavrinSceneFactory> m_pSceneFactory;
    std::shared_ptr<ISceneJumpCheck> m_pSceneJumpCheck;
    std::unique_ptr<IRecordNoticeDisplay> m_pRecordNotice TAVRIN_GUARDED_BY(m_frameLock);
    std::unique_ptr<CCommonDataManager> m_pCommonData;
    std::unique_ptr<IGameData> m_pGameData;
    std::unique_ptr<IActionRequests> m_pActionRequests = std::make_unique<CDebugActionRequests>();
    std::unique_ptr<ISceneSide> m_pSceneSide = makeNoSceneSide();
    std::unique_ptr<CSEManager> m_pSEManager;
    std::function<std::unique_ptr<IMoviePlayer>()> m_moviePlayerMaker;
    std::shared_ptr<Item::CItemFactory> m_pItemFactory;
    std::shared_ptr<Item::Sign::CSignFactory> m_pSignFactory;
    std::shared_ptr<ILegacySaveLoader> m_pLegacySaveLoader;
    std::atomic<uint32_t> m_replaySpeed{1};
    std::unique_ptr<IReplayControl> m_pReplay;
    std::unique_ptr<IReplayRun> m_pReplayRun;
    std::shared_ptr<CWordTree> m_pRadixTree = std::make_shared<CWordTree>();
    // Its own small lock: a copy of the pointer is all a reader takes, on whatever thread.
    mutable std::mutex m_dungeonMutex;
    std::shared_ptr<Dungeon::CDungeon> m_pDungeon;
    Tavrin::Graphics::TvTexturePtr m_pRenderTarget;

    CGameManagerEnvironment m_environment;
    IGameWindow* m_pWindow = nullptr;
    CGameSetting m_defaultSetting;
    bool m_bScriptReadersInstalled = false;
    uint32_t m_gameThreadExitHandler = 0;
    std::vector<CStartupStep> m_initializationSteps;
    CStartupSequence m_startup;
    // Window thread only; declared last, so that its thread ends before anything else goes.
    std::unique_ptr<CStartupPrefetch> m_pPrefetch;
};

} // namespace Fenmoor
