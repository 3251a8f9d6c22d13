/*
 * Builds the game's core services as a list of start-up steps, each an action paired with its
 * undo, and takes them back at the end. `initialize` runs the list and `terminate` undoes it, so
 * the order of the steps is also their dependency order: readers, graphics, renderer, fonts,
 * audio, and the game thread last. The steps work together through members; the archives step, for
 * instance, fills the reader pool that the renderer and the fonts read from. A prefetch started
 * before `initialize` hands pictures, font descriptions and waves to those steps and is withdrawn
 * when the list has run. The other methods serve the running game: random draws, scene jumps, the
 * floor in play and the reaction to scene changes.
 */
#include "game/core/manager/GameManager.h"

#include "engine/archive/ArchiveFormat.h"
#include "engine/audio/AudioSystem.h"
#include "engine/system/DebugOutput.h"
#include "engine/system/Text.h"
#include "engine/thread/Singleton.h"
#include "engine/timer/Timer.h"
#include "game/core/manager/PoolScriptReaderProvider.h"
#include "platform/File.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"

#include <utility>

namespace Fenmoor {

using Tavrin::FileArchiver::TvPackedStreamReader;
using Tavrin::Utility::debugPrint;
namespace Graphics = Tavrin::Graphics;

namespace {

// Shared by the prefetch plan and the font loader, so that what is read ahead is what `loadFonts`
// asks for.
constexpr char16_t kFontDirectory[] = u"Font";
constexpr char16_t kSmallFontName[] = u"sfont_00";

// Called with the caller's flag for the prefetch and with the setting in `loadFonts`. The two must
// agree, or the main font read ahead is not the one loaded.
const char16_t* mainFontName(bool highFont) {
    return highFont ? u"font_01" : u"font_00";
}

constexpr char kDataFileError[] = "データファイルを読み込めませんでした。";
constexpr char kDataFileErrorCaption[] = "Error";

// Why start-up failed reaches stderr also without debug output: the file, named in this
// system's path form, and the reason ("d900.bin: short header").
void reportStartupFailure(const std::u16string& file, const std::u16string& reason) {
    // A name without a native form is narrowed instead, so the log line names the file in either
    // case.
    const std::string path = Tavrin::Platform::toNativePath(file).value_or(Tavrin::Utility::narrow(file));
    Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Error,
                               path + ": " + Tavrin::Utility::narrow(reason));
}

} // namespace

CGameManagerEnvironment CGameManagerEnvironment::standard() {
    CGameManagerEnvironment environment;
    environment.archiveNames = {u"d000.bin", u"d100.bin", u"d200.bin", u"d300.bin",
                                u"d400.bin", u"d500.bin", u"d900.bin"};
    environment.createGraphics = [] {
        return Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
    };
    environment.showMessage = [](std::string_view text, std::string_view caption) {
        Tavrin::Platform::showMessageBox(text, caption);
    };
    // `createSceneFactory` stays empty here, and `startupSceneID` keeps its default of 2.
    return environment;
}

CGameManager* CGameManager::getInstance() {
    return Tavrin::System::singleton<CGameManager>::getInstance();
}

// The pool only receives a way to mount further readers. `mountArchives` reads `m_environment`,
// which is declared after the pool and so is built later; the callable must not run before that.
CGameManager::CGameManager()
    : m_readerPool([this] { return mountArchives(); }), m_environment(CGameManagerEnvironment::standard()),
      m_defaultSetting(std::string()) {
    m_frameTimer.setFPS(kFramesPerSecond);
    // The steps capture `this`, so they are valid only as long as this object. An application list
    // given to `setInitializationSteps` replaces them.
    m_initializationSteps = getCoreSteps();
    // Without a settings file every value is its default (the key lists included).
    m_defaultSetting.load();
}

CGameManager::~CGameManager() {
    // Already null once `initialize` or `terminate` has run after the prefetch started; this
    // covers a prefetch that neither of them ended.
    m_pPrefetch.reset();
    // What is still started goes here: a manager that was never terminated (tests), or one
    // that the process exit releases.
    m_startup.undo();
    // The game thread runs on this object: it must have ended before any member goes, also
    // when a test started it without the start-up list.
    m_gameThread.stop();
}

CStartupStep CGameManager::getCoreStep(CoreStep step) {
    // Wraps a member function as a step's action; its false result is what makes the step fail.
    auto call = [this](bool (CGameManager::*member)()) {
        return [this, member] { return (this->*member)(); };
    };
    // The same for an undo, which has no result. An undo can follow a step that failed halfway, so
    // the release methods cope with members that were never filled.
    auto then = [this](void (CGameManager::*member)()) { return [this, member] { (this->*member)(); }; };
    switch (step) {
    case CoreStep::Archives:
        return {u"archives", call(&CGameManager::mountStartupArchives), then(&CGameManager::releaseArchives)};
    case CoreStep::Graphics:
        return {u"graphics", call(&CGameManager::createGraphics), [this] { m_pGraphics.reset(); }};
    case CoreStep::GraphicsDevice:
        return {u"graphicsDevice", call(&CGameManager::initializeGraphicsDevice),
                then(&CGameManager::terminateGraphicsDevice)};
    case CoreStep::Renderer:
        return {u"renderer", call(&CGameManager::createRenderer), then(&CGameManager::releaseRenderer)};
    case CoreStep::RenderTarget:
        return {u"renderTarget", call(&CGameManager::createRenderTarget),
                [this] { m_pRenderTarget.reset(); }};
    case CoreStep::RenderQueue:
        return {u"renderQueue", call(&CGameManager::createRenderQueue), [this] {
                    m_pScreenEffects.reset();
                    m_pRenderQueue.reset();
                }};
    case CoreStep::Fonts:
        return {u"fonts", call(&CGameManager::loadFonts), then(&CGameManager::releaseFonts)};
    case CoreStep::Audio:
        // The audio system is the last service to go, after the graphics object.
        return {u"audio", call(&CGameManager::initializeAudio), then(&CGameManager::terminateAudio),
                u"graphics"};
    case CoreStep::Random:
        return {u"random", call(&CGameManager::seedRandom), [this] { m_pRandom.reset(); }};
    case CoreStep::SceneListener:
        // The scene controller is a member: it stops calling the manager when both go.
        return {u"sceneListener", [this] { return m_sceneController.addSceneEventListener(this), true; }, {}};
    case CoreStep::SoundEffects:
        // The assignment binds tighter than the comma: the manager is stored first, then the
        // lambda returns true.
        return {u"soundEffects", [this] { return m_pSEManager = std::make_unique<CSEManager>(), true; },
                [this] { m_pSEManager.reset(); }};
    case CoreStep::InputBindings:
        return {u"inputBindings", call(&CGameManager::setupInputBindings),
                then(&CGameManager::releaseInputBindings)};
    case CoreStep::GameThreadExitHandler:
        return {u"gameThreadExitHandler",
                [this] {
                    // The id is kept because the undo removes the handler by it. This step stands
                    // before the game thread's, so the handler is in place when the thread starts,
                    // and the reverse order stops the thread before the handler goes.
                    const uint32_t id = m_gameThread.addExitHandler([this] { onGameThreadEnd(); });
                    m_gameThreadExitHandler = id;
                    return true;
                },
                [this] { m_gameThread.removeExitHandler(m_gameThreadExitHandler); }};
    case CoreStep::GameThread:
        return {u"gameThread", call(&CGameManager::startGameThread), then(&CGameManager::stopGame)};
    }
    // Reached only for a value outside the enumeration; gives an empty step.
    return {};
}

// The order carries the dependencies: the renderer takes the pool's first reader, the render
// target and the fonts need the renderer, and the frame loop starts when the rest stands. A new
// core step needs its case in `getCoreStep` and its place here.
std::vector<CStartupStep> CGameManager::getCoreSteps() {
    std::vector<CStartupStep> steps;
    for (CoreStep step : {CoreStep::Archives, CoreStep::Graphics, CoreStep::GraphicsDevice,
                          CoreStep::Renderer, CoreStep::RenderTarget, CoreStep::RenderQueue, CoreStep::Fonts,
                          CoreStep::Audio, CoreStep::Random, CoreStep::SceneListener, CoreStep::SoundEffects,
                          CoreStep::InputBindings, CoreStep::GameThreadExitHandler, CoreStep::GameThread}) {
        steps.push_back(getCoreStep(step));
    }
    return steps;
}

// Must come before `initialize` to be of use, since the renderer, fonts and audio steps look for
// `m_pPrefetch` as they run. The archive names are copied here, so the environment has to be set
// earlier still.
void CGameManager::startStartupPrefetch(bool highFont) {
    CStartupPrefetch::Plan plan;
    plan.archives = m_environment.archiveNames;
    plan.key = Tavrin::FileArchiver::kGameArchiveKey;
    plan.lowerCase = Tavrin::FileArchiver::kGameArchiveLowerCase;
    plan.fontDirectory = kFontDirectory;
    plan.fonts = {mainFontName(highFont), kSmallFontName};
    plan.pictures.assign(CCommonDataManager::kTexturePaths.begin(), CCommonDataManager::kTexturePaths.end());
    plan.waves.assign(CCommonDataManager::kSystemSEPaths.begin(), CCommonDataManager::kSystemSEPaths.end());
    m_pPrefetch = std::make_unique<CStartupPrefetch>(std::move(plan));
}

// Withdraws the prepared pictures and waves before the prefetch is destroyed, so neither service
// still works from its results. The renderer and the device may be missing, as after a failed
// start-up that was already taken back. A second call finds no prefetch and does nothing.
void CGameManager::endStartupPrefetch() {
    if (!m_pPrefetch) {
        return;
    }
    if (m_pRenderer) {
        m_pRenderer->getTextureManager()->setPreparedPictures(nullptr);
    }
    if (std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice> device =
            Tavrin::AudioSystem::TvAudioSystem::getInstance()->getDevice()) {
        device->setPreparedWaves(nullptr);
    }
    m_pPrefetch.reset();
}

bool CGameManager::initialize() {
    // Recorded before the first step, because `getCallingLoader` compares with it while the
    // start-up scripts run.
    m_pStartupThread.store(Tavrin::Thread::TvThread::getRunning());
    const bool initialized = m_startup.run(m_initializationSteps);
    // Runs after success and failure alike: the prefetch serves the start-up only.
    endStartupPrefetch();
    return initialized;
}

// Used by the archives step and by the pool whenever it needs another reader, so the message box
// can also appear after start-up. The first success opens the archives by name; later calls share
// them.
std::shared_ptr<TvPackedStreamReader> CGameManager::mountArchives() {
    auto reader = std::make_shared<TvPackedStreamReader>();
    // Every reader after the first shares its index and resident data: one copy in memory.
    const uint32_t result =
        m_pMountedArchives
            ? reader->shareArchives(*m_pMountedArchives)
            : reader->openArchives(m_environment.archiveNames, Tavrin::FileArchiver::kGameArchiveKey,
                                   Tavrin::FileArchiver::kGameArchiveLowerCase);
    if (result == 0) {
        // Only the first reader is kept as the source for sharing; it stays alive until
        // `releaseArchives`, whatever becomes of the music reader.
        if (!m_pMountedArchives) {
            m_pMountedArchives = reader;
        }
        return reader;
    }
    reportStartupFailure(reader->getFailedArchive(), reader->getMountFailure());
    if (m_environment.showMessage) {
        m_environment.showMessage(kDataFileError, kDataFileErrorCaption);
    }
    return nullptr;
}

// With the standard environment the first call opens seven archives and the next two share them,
// which gives a music, a movie and a pool reader.
bool CGameManager::mountStartupArchives() {
    // The first failure stops here: one message, and no empty reader anywhere.
    m_pMusicReader = mountArchives();
    if (!m_pMusicReader) {
        return false;
    }
    m_pMovieReader = mountArchives();
    if (!m_pMovieReader) {
        return false;
    }
    std::shared_ptr<TvPackedStreamReader> first = mountArchives();
    if (!first) {
        return false;
    }
    // The reader added here is the one `createRenderer` later takes from the front of the pool.
    m_readerPool.add(std::move(first));
    setScriptReaderProvider(std::make_shared<CPoolScriptReaderProvider>(m_readerPool));
    // Remembers that this manager installed the provider, so that `releaseArchives` does not
    // remove one that somebody else set.
    m_bScriptReadersInstalled = true;
    return true;
}

// Also takes back a mount that stopped halfway. The script provider goes first, because it was
// built on the pool that is cleared next.
void CGameManager::releaseArchives() {
    if (m_bScriptReadersInstalled) {
        setScriptReaderProvider(nullptr);
        m_bScriptReadersInstalled = false;
    }
    m_readerPool.clear();
    m_pMovieReader.reset();
    m_pMusicReader.reset();
    m_pMountedArchives.reset();
}

bool CGameManager::createGraphics() {
    // Without a maker the pointer becomes null and the step fails instead of calling an empty
    // function, which would throw.
    m_pGraphics.reset(m_environment.createGraphics ? m_environment.createGraphics() : nullptr);
    return m_pGraphics != nullptr;
}

bool CGameManager::initializeGraphicsDevice() {
    const CGameSetting& setting = getSetting();
    Graphics::TvDeviceParameters parameters;
    parameters.fullScreen = setting.isFullScreen();
    parameters.flag8 = false;
    // The back buffer has the size that `createRenderTarget` uses for its texture; both come from
    // the same settings.
    parameters.backBufferWidth = static_cast<uint32_t>(setting.getScreenWidth());
    parameters.backBufferHeight = static_cast<uint32_t>(setting.getScreenHeight());
    parameters.word20 = 0;
    parameters.flag24 = true;
    parameters.word28 = 1;
    return Graphics::tvSucceeded(m_pGraphics->initialize(parameters));
}

// Ends the device but keeps the object, which the graphics step's own undo releases afterwards.
void CGameManager::terminateGraphicsDevice() {
    debugPrint(u"m_pGraphics->terminate.\n");
    if (m_pGraphics) {
        m_pGraphics->terminate();
    }
}

bool CGameManager::createRenderer() {
    std::shared_ptr<CPooledStreamReader> first = m_readerPool.front();
    Graphics::ITavrinRenderer* renderer = nullptr;
    const Graphics::TvResult result = m_pGraphics->createRenderer(first.get(), &renderer);
    // Taken over before the result is tested, so an object handed out together with a failure code
    // is still released.
    m_pRenderer.reset(renderer);
    if (!Graphics::tvSucceeded(result) || m_pRenderer == nullptr) {
        return false;
    }
    if (m_pPrefetch) {
        m_pRenderer->getTextureManager()->setPreparedPictures(m_pPrefetch->getPictures());
    }
    return true;
}

void CGameManager::releaseRenderer() {
    debugPrint(u"m_pRenderer->shutdown().\n");
    if (m_pRenderer) {
        m_pRenderer->shutdown();
        m_pRenderer.reset();
    }
}

bool CGameManager::createRenderTarget() {
    const CGameSetting& setting = getSetting();
    return Graphics::tvSucceeded(m_pRenderer->getTextureManager()->createRenderTarget(
        m_pRenderTarget.put(), static_cast<uint32_t>(setting.getScreenWidth()),
        static_cast<uint32_t>(setting.getScreenHeight()), Graphics::TvTextureFormats::eA8R8G8B8));
}

// Calling it again replaces both objects, so pointers from `getRenderQueue` and
// `getScreenEffectController` do not outlast the call.
bool CGameManager::createRenderQueue() {
    m_pRenderQueue = std::make_unique<Graphics::TvRenderQueue>();
    m_pScreenEffects = std::make_unique<Graphics::TvScreenEffectController>();
    return true;
}

// Both fonts share one loader, which reads through a reader borrowing from the pool. The renderer
// must exist already.
bool CGameManager::loadFonts() {
    m_pFontReader = std::make_shared<CBorrowingStreamReader>(m_readerPool);
    m_pFontLoader = std::make_shared<Tavrin::FontLib::TvBitmapFontLoader>(m_pRenderer.get(), m_pFontReader);
    m_pFontLoader->setDirectory(kFontDirectory);
    m_pFont = std::make_shared<Tavrin::FontLib::TvBitmapFont>(m_pFontLoader);
    m_pSmallFont = std::make_shared<Tavrin::FontLib::TvBitmapFont>(m_pFontLoader);
    if (m_pPrefetch) {
        m_pFontLoader->setPreparedDescriptions(m_pPrefetch->getFonts());
    }
    // A negative result is a failure. The small font is not tried after the main one failed, so
    // the loader's failure report is about the first file that went wrong.
    const bool loaded = m_pFont->load(mainFontName(getSetting().isHighFont())) >= 0 &&
                        m_pSmallFont->load(kSmallFontName) >= 0;
    // Withdrawn before the result is looked at, so the loader, which outlives the prefetch, is
    // left without its descriptions on both paths.
    m_pFontLoader->setPreparedDescriptions(nullptr);
    if (!loaded) {
        reportStartupFailure(m_pFontLoader->getFailedFile(), m_pFontLoader->getFailure());
        return false;
    }
    return true;
}

// Goes in the reverse order of building: the fonts, then their loader, then the reader under it.
void CGameManager::releaseFonts() {
    debugPrint(u"デバッガー終了.\n");
    debugPrint(u"resets.\n");
    m_pSmallFont.reset();
    m_pFont.reset();
    m_pFontLoader.reset();
    m_pFontReader.reset();
}

// Each call makes a new font renderer over the one loaded font, so it is of use only after the
// renderer and fonts steps.
std::shared_ptr<Tavrin::FontLib::TvFontRenderer> CGameManager::createFontRenderer() const {
    return std::make_shared<Tavrin::FontLib::TvFontRenderer>(m_pRenderer.get(), m_pFont);
}

std::shared_ptr<Tavrin::FontLib::TvFontRenderer> CGameManager::createSmallFontRenderer() const {
    return std::make_shared<Tavrin::FontLib::TvFontRenderer>(m_pRenderer.get(), m_pSmallFont);
}

bool CGameManager::initializeAudio() {
    Tavrin::AudioSystem::TvAudioSystem* audio = Tavrin::AudioSystem::TvAudioSystem::getInstance();
    audio->setStartupMasterVolume(getSetting().getMasterVolume());
    if (audio->initialize() < 0) {
        return false;
    }
    if (m_pPrefetch) {
        // The device can be null although `initialize` succeeded; the step still passes, and only
        // the prepared waves are not handed over.
        if (std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice> device = audio->getDevice()) {
            device->setPreparedWaves(m_pPrefetch->getWaves());
        }
    }
    return true;
}

void CGameManager::terminateAudio() {
    debugPrint(u"TvAudioSystem::terminate().\n");
    Tavrin::AudioSystem::TvAudioSystem::getInstance()->terminate();
}

bool CGameManager::seedRandom() {
    auto generator = std::make_unique<Tavrin::Random::TvXorshiftRandomGenerator>();
    Tavrin::Timer::TvTimer clock;
    generator->setSeed(clock.getTime());
    // Installed only after seeding, so a draw cannot reach the new generator before it has its
    // seed.
    m_pRandom = std::move(generator);
    return true;
}

Tavrin::Thread::TvThread* CGameManager::getCallingLoader() {
    Tavrin::Thread::TvThread* running = Tavrin::Thread::TvThread::getRunning();
    // A thread without a thread object has a null `running`, and both branches then give null, so
    // it counts as no loader.
    return running != &m_gameThread && running != m_pStartupThread.load() ? running : nullptr;
}

// On a loader the lock covers the test for a generator as well as the draw, and the result is
// computed before the guard lets go. Other threads take no lock here; the game thread already
// holds it during its scene updates.
int32_t CGameManager::drawRange(int32_t min, int32_t max) {
    if (getCallingLoader() != nullptr) {
        CFrameLockFromLoader lock(m_frameLock);
        return m_pRandom ? m_pRandom->getRange(min, max) : 0;
    }
    return m_pRandom ? m_pRandom->getRange(min, max) : 0;
}

// Follows the rule of `drawRange`. Both draw from one generator, so a draw of either kind shifts
// what the next draw of the other gives.
float CGameManager::drawRangeReal(float min, float max) {
    if (getCallingLoader() != nullptr) {
        CFrameLockFromLoader lock(m_frameLock);
        return m_pRandom ? m_pRandom->getRangeReal(min, max) : 0.0f;
    }
    return m_pRandom ? m_pRandom->getRangeReal(min, max) : 0.0f;
}

bool CGameManager::startGameThread() {
    // The function is set before the start, since the new thread may run at once.
    m_gameThread.setThreadFunction([this] { gameThreadMain(); });
    if (m_gameThread.start() != 0) {
        return false;
    }
    debugPrint(u"GameThread h=%d\n", m_gameThread.getThreadId());
    return true;
}

void CGameManager::requestSceneJump(int32_t type) {
    if (m_pSceneJumpCheck) {
        m_pSceneJumpCheck->requestSceneJump(m_sceneController, type);
    } else {
        m_sceneController.jumpScene(type);
    }
}

void CGameManager::setDungeon(std::shared_ptr<Dungeon::CDungeon> dungeon) {
    // The old floor is released outside the lock: its end may ask for the current dungeon.
    std::shared_ptr<Dungeon::CDungeon> previous;
    {
        std::lock_guard<std::mutex> lock(m_dungeonMutex);
        // The old pointer moves into `previous`, declared outside this block, so its release comes
        // after the unlock. `m_dungeonMutex` is not recursive: a floor calling `getDungeon` from
        // its destructor under the lock would block itself.
        previous = std::exchange(m_pDungeon, std::move(dungeon));
    }
}

void CGameManager::stopGame() {
    debugPrint(u"ゲームスレッド終了.\n");
    // The frame loop ends first, so no frame updates or draws the scenes while they are reset
    // below.
    m_gameThread.stop();
    debugPrint(u"シーンリセット.\n");
    // The dungeon's scene ends its floor, whose loader job may still reach it as the current
    // dungeon; then nothing runs the floor any more, and it goes before the services it uses.
    m_sceneController.reset();
    setDungeon(nullptr);
    debugPrint(u"全サウンドの停止.\n");
    if (std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice> device =
            Tavrin::AudioSystem::TvAudioSystem::getInstance()->getDevice()) {
        // Silences what still sounds; the audio system itself ends later, in its own step's undo.
        device->stopAll();
    }
}

void CGameManager::onGameThreadEnd() {
    if (m_pWindow) {
        m_pWindow->closeWindow();
    }
}

void CGameManager::onChangeScene(const std::shared_ptr<Tavrin::SceneController::TvSceneBase>&) {
    // A run's scene path can be read from the debug output.
    debugPrint(u"Scene: %d\n", m_sceneController.getCurrentSceneID());
    // Opaque black at every scene change, so a scene that wants another clear colour has to set it
    // after this call.
    setClearColor(Graphics::makeArgb(255, 0, 0, 0));
    if (m_pSettingData) {
        m_pSettingData->onSceneEntered(m_sceneController.getCurrentSceneID());
    }
    if (m_pReplayRun) {
        m_pReplayRun->onSceneEntered(m_sceneController.getCurrentSceneID());
    }
}

void CGameManager::terminate() {
    // Before the undo, while the renderer and the audio device still exist to give the prepared
    // results back.
    endStartupPrefetch();
    m_startup.undo();
    debugPrint(u"ms_pInstance.release().\n");
    // A manager that is not the singleton, such as one a test made, only takes back its steps here
    // and is destroyed by its owner.
    if (Tavrin::System::singleton<CGameManager>::exists() &&
        Tavrin::System::singleton<CGameManager>::getInstance() == this) {
        Tavrin::System::singleton<CGameManager>::release(); // `this` is gone from here on
    }
    // Touches no member, since the object may already be destroyed.
    debugPrint(u"OK.\n");
}

} // namespace Fenmoor
