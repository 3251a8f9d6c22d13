#include "game/core/manager/GameManager.h"

#include "engine/archive/ArchiveFormat.h"
#include "engine/audio/AudioSystem.h"
#include "engine/system/DebugOutput.h"
#include "engine/thread/Singleton.h"
#include "engine/timer/Timer.h"
#include "game/core/manager/BootSceneFactory.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "platform/MessageBox.h"

namespace Fenmoor {

using Tavrin::FileArchiver::TvPackedStreamReader;
using Tavrin::Utility::debugPrint;
namespace Graphics = Tavrin::Graphics;

namespace {

constexpr char kDataFileError[] = "データファイルを読み込めませんでした。";
constexpr char kDataFileErrorCaption[] = "Error";

// Script loads take their readers from the game manager's pool.
class CPoolScriptReaderProvider final : public IScriptReaderProvider {
public:
    explicit CPoolScriptReaderProvider(CStreamReaderPool& pool) : m_pool(pool) {}

    std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> getStreamReader() override {
        return m_pool.leaseStreamReader();
    }
    bool hasEntry(const std::u16string& name) override {
        std::shared_ptr<CPooledStreamReader> reader = m_pool.leaseStreamReader();
        if (!reader || !reader->open(name)) {
            return false;
        }
        reader->close();
        return true;
    }

private:
    CStreamReaderPool& m_pool;
};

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
    environment.createSceneFactory = [] { return std::make_shared<CBootSceneFactory>(); };
    return environment;
}

CGameManager* CGameManager::getInstance() {
    return Tavrin::System::singleton<CGameManager>::getInstance();
}

CGameManager::CGameManager()
    : m_readerPool([this] { return mountArchives(); }), m_environment(CGameManagerEnvironment::standard()),
      m_defaultSetting(std::string()) {
    m_frameTimer.setFPS(kFramesPerSecond);
    // Without a settings file every value is its default (the key lists included).
    m_defaultSetting.load();
}

CGameManager::~CGameManager() {
    // A manager whose start-up failed is released here; its game thread never ran or has ended.
    m_gameThread.stop();
    m_sceneController.reset();
    m_pRenderTarget.reset();
    m_pSmallFont.reset();
    m_pFont.reset();
    m_pFontLoader.reset();
    m_pScreenEffects.reset();
    m_pRenderQueue.reset();
    if (m_pRenderer) {
        m_pRenderer->release();
        m_pRenderer = nullptr;
    }
    if (m_pGraphics) {
        m_pGraphics->release();
        m_pGraphics = nullptr;
    }
    m_virtualKeys.clear();
    releaseScriptReaders();
    m_pFontReader.reset();
    m_readerPool.clear();
}

std::vector<CInitStep> CGameManager::getInitializationSteps() {
    auto step = [this](bool (CGameManager::*member)()) {
        return [this, member] { return (this->*member)(); };
    };
    // Steps without a function keep the place of a service that is not part of the game yet.
    return {
        {u"archives", step(&CGameManager::stepMountArchives)},
        {u"graphics", step(&CGameManager::stepCreateGraphics)},
        {u"graphicsDevice", step(&CGameManager::stepInitializeGraphics)},
        {u"renderer", step(&CGameManager::stepCreateRenderer)},
        {u"renderTarget", step(&CGameManager::stepCreateRenderTarget)},
        {u"renderQueue", step(&CGameManager::createRenderQueue)},
        {u"fonts", step(&CGameManager::stepLoadFonts)},
        {u"audio", step(&CGameManager::stepInitializeAudio)},
        {u"random", step(&CGameManager::stepSeedRandom)},
        {u"sceneListener", step(&CGameManager::stepListenToScenes)},
        {u"commonData", {}},
        {u"settingData", {}},
        {u"soundEffects", step(&CGameManager::stepCreateSoundEffects)},
        {u"sceneLayers", {}},
        {u"itemFactory", {}},
        {u"signFactory", {}},
        {u"recordManager", {}},
        {u"gameData", {}},
        {u"replayController", {}},
        {u"inputBindings", step(&CGameManager::setupInputBindings)},
        {u"gameThreadExitHandler", step(&CGameManager::stepAddGameThreadExitHandler)},
        {u"autocompletionTree", {}},
        {u"gameThread", step(&CGameManager::startGameThread)},
    };
}

bool CGameManager::initialize() {
    m_failedStep.clear();
    std::vector<CInitStep> steps = getInitializationSteps();
    size_t failed = runInitSteps(steps);
    if (failed < steps.size()) {
        m_failedStep = steps[failed].name;
        return false;
    }
    return true;
}

std::shared_ptr<TvPackedStreamReader> CGameManager::mountArchives() {
    auto reader = std::make_shared<TvPackedStreamReader>();
    if (reader->openArchives(m_environment.archiveNames, Tavrin::FileArchiver::kGameArchiveKey,
                             Tavrin::FileArchiver::kGameArchiveLowerCase) == 0) {
        return reader;
    }
    if (m_environment.showMessage) {
        m_environment.showMessage(kDataFileError, kDataFileErrorCaption);
    }
    return nullptr;
}

bool CGameManager::stepMountArchives() {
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
    m_readerPool.add(std::move(first));
    setScriptReaderProvider(std::make_shared<CPoolScriptReaderProvider>(m_readerPool));
    m_bScriptReadersInstalled = true;
    return true;
}

bool CGameManager::stepCreateGraphics() {
    m_pGraphics = m_environment.createGraphics ? m_environment.createGraphics() : nullptr;
    return m_pGraphics != nullptr;
}

bool CGameManager::stepInitializeGraphics() {
    const CGameSetting& setting = getSetting();
    Graphics::TvDeviceParameters parameters;
    parameters.fullScreen = setting.isFullScreen();
    parameters.flag8 = false;
    parameters.backBufferWidth = static_cast<uint32_t>(setting.getScreenWidth());
    parameters.backBufferHeight = static_cast<uint32_t>(setting.getScreenHeight());
    parameters.word20 = 0;
    parameters.flag24 = true;
    parameters.word28 = 1;
    return Graphics::tvSucceeded(m_pGraphics->initialize(parameters));
}

bool CGameManager::stepCreateRenderer() {
    std::shared_ptr<CPooledStreamReader> first = m_readerPool.front();
    Graphics::ITavrinRenderer* renderer = nullptr;
    if (Graphics::tvFailed(m_pGraphics->createRenderer(first.get(), &renderer)) || renderer == nullptr) {
        return false;
    }
    m_pRenderer = renderer;
    return true;
}

bool CGameManager::stepCreateRenderTarget() {
    const CGameSetting& setting = getSetting();
    return Graphics::tvSucceeded(m_pRenderer->getTextureManager()->createRenderTarget(
        m_pRenderTarget.put(), static_cast<uint32_t>(setting.getScreenWidth()),
        static_cast<uint32_t>(setting.getScreenHeight()), Graphics::TvTextureFormats::eA8R8G8B8));
}

bool CGameManager::createRenderQueue() {
    m_pRenderQueue = std::make_shared<Graphics::TvRenderQueue>();
    m_pScreenEffects = std::make_shared<Graphics::TvScreenEffectController>();
    return true;
}

bool CGameManager::stepLoadFonts() {
    m_pFontReader = std::make_shared<CBorrowingStreamReader>(m_readerPool);
    m_pFontLoader = std::make_shared<Tavrin::FontLib::TvBitmapFontLoader>(m_pRenderer, m_pFontReader);
    m_pFontLoader->setDirectory(u"Font");
    m_pFont = std::make_shared<Tavrin::FontLib::TvBitmapFont>(m_pFontLoader);
    if (m_pFont->load(getSetting().isHighFont() ? u"font_01" : u"font_00") < 0) {
        return false;
    }
    m_pSmallFont = std::make_shared<Tavrin::FontLib::TvBitmapFont>(m_pFontLoader);
    return m_pSmallFont->load(u"sfont_00") >= 0;
}

std::shared_ptr<Tavrin::FontLib::TvFontRenderer> CGameManager::createFontRenderer() const {
    return std::make_shared<Tavrin::FontLib::TvFontRenderer>(m_pRenderer, m_pFont);
}

std::shared_ptr<Tavrin::FontLib::TvFontRenderer> CGameManager::createSmallFontRenderer() const {
    return std::make_shared<Tavrin::FontLib::TvFontRenderer>(m_pRenderer, m_pSmallFont);
}

bool CGameManager::stepInitializeAudio() {
    Tavrin::AudioSystem::TvAudioSystem* audio = Tavrin::AudioSystem::TvAudioSystem::getInstance();
    audio->setStartupMasterVolume(getSetting().getMasterVolume());
    return audio->initialize() >= 0;
}

bool CGameManager::stepSeedRandom() {
    m_pRandom = std::make_shared<Tavrin::Random::TvXorshiftRandomGenerator>();
    Tavrin::Timer::TvTimer clock;
    m_pRandom->setSeed(clock.getTime());
    return true;
}

bool CGameManager::stepListenToScenes() {
    m_sceneController.addSceneEventListener(this);
    return true;
}

bool CGameManager::stepCreateSoundEffects() {
    m_pSEManager = std::make_shared<CSEManager>();
    return true;
}

bool CGameManager::stepAddGameThreadExitHandler() {
    m_gameThread.addExitHandler([this] { onGameThreadEnd(); });
    return true;
}

bool CGameManager::startGameThread() {
    m_gameThread.setThreadFunction([this] { gameThreadMain(); });
    if (m_gameThread.start() != 0) {
        return false;
    }
    debugPrint(u"GameThread h=%d\n", m_gameThread.getThreadId());
    return true;
}

void CGameManager::releaseScriptReaders() {
    if (m_bScriptReadersInstalled) {
        setScriptReaderProvider(nullptr);
        m_bScriptReadersInstalled = false;
    }
}

void CGameManager::onGameThreadEnd() {
    if (m_pWindow) {
        m_pWindow->closeWindow();
    }
}

void CGameManager::onChangeScene(const std::shared_ptr<Tavrin::SceneController::TvSceneBase>&) {
    setClearColor(Graphics::makeArgb(255, 0, 0, 0));
    const int32_t sceneID = m_sceneController.getCurrentSceneID();
    // A movie or the result screen keeps every block; the adventure keeps the result block.
    if (sceneID == kMovieSceneID || sceneID == kResultSceneID || !m_pSettingData) {
        return;
    }
    if (sceneID != kAdventureSceneID) {
        m_pSettingData->clearResultSetting();
    }
    m_pSettingData->clearSceneSettings();
}

void CGameManager::terminate() {
    debugPrint(u"ゲームスレッド終了.\n");
    m_gameThread.stop();
    debugPrint(u"シーンリセット.\n");
    m_sceneController.reset();
    debugPrint(u"全サウンドの停止.\n");
    Tavrin::AudioSystem::TvAudioSystem* audio = Tavrin::AudioSystem::TvAudioSystem::getInstance();
    if (std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice> device = audio->getDevice()) {
        device->stopAll();
    }
    // Game data, common data, setting data, sound effects, scene layers, the current dungeon
    // and the item factory, in this order, as they join the game.
    m_pSettingData.reset();
    m_pSEManager.reset();
    m_pRenderTarget.reset();
    debugPrint(u"デバッガー終了.\n");
    debugPrint(u"resets.\n");
    m_pSmallFont.reset();
    m_pFont.reset();
    m_pFontLoader.reset();
    m_pScreenEffects.reset();
    m_pRenderQueue.reset();
    debugPrint(u"m_pRenderer->shutdown().\n");
    if (m_pRenderer) {
        m_pRenderer->shutdown();
        m_pRenderer->release();
        m_pRenderer = nullptr;
    }
    debugPrint(u"m_pGraphics->terminate.\n");
    if (m_pGraphics) {
        m_pGraphics->terminate();
        m_pGraphics->release();
        m_pGraphics = nullptr;
    }
    debugPrint(u"TvAudioSystem::terminate().\n");
    audio->terminate();
    releaseScriptReaders();
    debugPrint(u"ms_pInstance.release().\n");
    if (Tavrin::System::singleton<CGameManager>::exists() &&
        Tavrin::System::singleton<CGameManager>::getInstance() == this) {
        Tavrin::System::singleton<CGameManager>::release(); // `this` is gone from here on
    }
    debugPrint(u"OK.\n");
}

} // namespace Fenmoor
