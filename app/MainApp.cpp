/*
 * Runs the game's window: it loads the settings, starts the game manager once the window exists,
 * takes it down again, and keeps display mode and graphics device in step with the window's
 * messages. getCreateParams has to run before onCreate, which uses the settings and the mode read
 * there. A device reset is stored in m_pendingReset and tried at once; while the device is away,
 * the message loop is switched to polling and update tries again on each pass. Once terminate has
 * set ms_bTerminated, messages are ignored and the manager is no longer fetched.
 */
#include "app/MainApp.h"

#include "app/GameAssembly.h"
#include "engine/movie/TheoraLibrary.h"
#include "engine/system/DebugOutput.h"
#include "game/core/manager/GameManager.h"

namespace Fenmoor {

using Tavrin::Platform::KeyCode;
using Tavrin::Platform::Message;
using Tavrin::Utility::debugPrint;
namespace Graphics = Tavrin::Graphics;

std::atomic<CMainApp*> CMainApp::ms_pApp{nullptr};
std::atomic<bool> CMainApp::ms_bTerminated{false};

bool CMainApp::create() {
    // One application object at a time: a second call leaves the first in place and returns false.
    if (ms_pApp.load() != nullptr) {
        return false;
    }
    ms_pApp.store(new CMainApp());
    return true;
}

CMainApp::CMainApp(CGameManager* manager)
    : m_pSetting(std::make_unique<CGameSetting>()), m_pManager(manager) {}

CMainApp::~CMainApp() {
    stop();
    CMainApp* self = this;
    // Clears the pointer only if it names this object, so destroying another instance leaves the
    // created one registered. The exchange writes the value it found into its first argument when
    // they differ, hence the local copy of `this`.
    ms_pApp.compare_exchange_strong(self, nullptr);
}

void CMainApp::setSettingFile(std::string path) {
    // The whole setting object is replaced, so this belongs before getCreateParams, which loads
    // from it.
    m_pSetting = std::make_unique<CGameSetting>(std::move(path));
}

CGameManager* CMainApp::manager() {
    // Fetched on first use. After terminate the result is null instead of a newly requested
    // instance, so callers that can run that late check for it.
    if (m_pManager == nullptr && !ms_bTerminated.load()) {
        m_pManager = CGameManager::getInstance();
    }
    return m_pManager;
}

Graphics::TvDeviceParameters CMainApp::deviceParameters(bool fullScreen) const {
    Graphics::TvDeviceParameters parameters;
    parameters.fullScreen = fullScreen;
    parameters.flag8 = false;
    // The back buffer has the screen size in windowed mode too; the window size goes into the
    // client area in getCreateParams.
    parameters.backBufferWidth = static_cast<uint32_t>(m_pSetting->getScreenWidth());
    parameters.backBufferHeight = static_cast<uint32_t>(m_pSetting->getScreenHeight());
    parameters.word20 = 0;
    parameters.flag24 = true;
    parameters.word28 = 1;
    return parameters;
}

bool CMainApp::getCreateParams(Tavrin::Window::TvWindowCreateParams& params) {
    if (!m_pSetting->load()) {
        return false;
    }
    m_bFullScreen = m_pSetting->isFullScreen();
    params.className = kClassName;
    params.windowTitle = kWindowTitle;
    params.iconId = kIconId;
    params.clientWidth = m_pSetting->getWindowWidth();
    params.clientHeight = m_pSetting->getWindowHeight();
    setBlockingLoop(true);
    return true;
}

void CMainApp::applyMode() {
    if (m_bFullScreen) {
        m_placement.enterFullScreen(getWindowHandle(), m_pSetting->getScreenWidth(),
                                    m_pSetting->getScreenHeight());
    } else {
        m_placement.leaveFullScreen(getWindowHandle());
    }
}

void CMainApp::onStartupPause() {
    // What the fonts and the common data will read is read while the pause runs, and so is the
    // movie decoder's library loaded, which the first movie waits for.
    if (CGameManager* game = manager()) {
        game->startStartupPrefetch(m_pSetting->isHighFont());
    }
    Theora::startLoadingTheoraLibrary();
}

bool CMainApp::onCreate() {
    centerWindow();
    showCursor(false);
    // Saved after centring and before applyMode, which may go full screen, so that it is the
    // centred window that is saved.
    m_placement.save(getWindowHandle());
    applyMode();
    if (m_pSetting->isScreenSaverCancel()) {
        if (Tavrin::Window::TvWindowHandle window = getWindowHandle()) {
            window->inhibitScreenSaver(true);
        }
    }
    CGameManager* game = manager();
    game->setGameWindow(this);
    // The steps must be handed over before initialize, which runs them.
    game->setInitializationSteps(makeGameAssembly(*game, m_options));
    const bool initialized = game->initialize();
    if (!initialized) {
        m_failedStep = game->getFailedStep();
    }
    m_bInitialized.store(initialized);
    return initialized;
}

bool CMainApp::closeMessage() {
    // A close that the program itself asked for does not reach the listener. The close goes ahead
    // either way.
    if (!m_bClosedByProgram.load() && m_closeListener) {
        m_closeListener();
    }
    debugPrint(u"CMainApp closeMessage.\n");
    debugPrint(u"CMainApp closeMessage OK!.\n");
    debugPrint(u"free debug console.\n");
    return true;
}

void CMainApp::terminate() {
    debugPrint(u"CMainApp terminate.\n");
    debugPrint(u"CMainApp destroy.\n");
    if (CGameManager* game = manager()) {
        game->terminate(); // releases the singleton instance
    }
    // The instance has been released, so the pointer must not be kept. With the flag set below, a
    // second call gets null from manager() and leaves the game alone.
    m_pManager = nullptr;
    debugPrint(u"free debug console.\n");
    ms_bTerminated.store(true);
}

Tavrin::Window::TvLResult CMainApp::onWindowMessage(Tavrin::Window::TvWindowHandle, Message message,
                                                    uint64_t wParam, int64_t) {
    if (ms_bTerminated.load()) {
        return 0;
    }
    switch (message) {
    case Message::Activate:
        if (wParam == 0) {
            m_bActive = false;
        } else {
            // Coming back to a full-screen game brings the device back.
            if (m_bFullScreen && !m_bActive) {
                // m_bActive still holds the old state here, so a repeated activation message does
                // not reset the device again.
                resetDevice(deviceParameters(true));
            }
            m_bActive = true;
        }
        return 0;
    case Message::KeyDown:
        if (wParam == static_cast<uint64_t>(KeyCode::F1)) {
            // The mode is flipped first, as both the window's placement and the device parameters
            // are taken from it.
            m_bFullScreen = !m_bFullScreen;
            applyMode();
            resetDevice(deviceParameters(m_bFullScreen));
            return 1;
        }
        // Escape does not close this window.
        return 0;
    default:
        return 0;
    }
}

void CMainApp::setBlockingLoop(bool blocking) {
    // tryPendingReset asks for polling on every failed try; without this test each one would post
    // another message.
    if (TvWindowBase::isBlockingLoop() == blocking) {
        return;
    }
    TvWindowBase::setBlockingLoop(blocking);
    // The window exists until the message loop has ended, and the game thread, which changes
    // the flag, has ended before that.
    if (Tavrin::Window::TvWindowHandle window = getWindowHandle()) {
        // Wakes a loop that is waiting for a message, so that it sees the new flag now and not at
        // the next input.
        window->post(Message::Null);
    }
}

bool CMainApp::resetDevice(const Graphics::TvDeviceParameters& parameters) {
    // A newer request overwrites one still waiting: after F1 pressed twice while the device is
    // away, only the last mode is set.
    m_pendingReset = parameters;
    return tryPendingReset();
}

bool CMainApp::tryPendingReset() {
    CGameManager* game = manager();
    Graphics::ITavrinRenderer* renderer = game ? game->getRenderer() : nullptr;
    if (renderer == nullptr) {
        m_pendingReset.reset();
        return false;
    }
    // Asked without the per-frame lock: the game thread goes on while the device is away.
    const Graphics::TvResult level = renderer->getGraphicsDevice()->testCooperativeLevel();
    // Both a working device and one ready for its reset go on. Any other answer keeps the request
    // for a later pass of update.
    if (level != Graphics::kTvOk && level != Graphics::kTvDeviceNotReset) {
        // The message loop polls (and pumps its messages) until the device can be reset.
        setBlockingLoop(false);
        return false;
    }
    Graphics::TvResult result;
    {
        // The lock keeps the game thread's frame out while the device is reset, and the scene told
        // before the reset is the same one told after it.
        CFrameGuard lock(game->getFrameLock());
        std::shared_ptr<Tavrin::SceneController::TvSceneBase> scene =
            game->getSceneController().getCurrentScene();
        if (scene) {
            scene->onLostDevice();
        }
        result = renderer->reset(*m_pendingReset);
        // Called whatever the result was, so each onLostDevice is paired with an onResetDevice.
        if (scene) {
            scene->onResetDevice();
        }
        game->getFrameTimer().reset();
    }
    // Only a device lost again keeps the request. Any other failure drops it below and returns
    // false.
    if (result == Graphics::kTvDeviceLost) {
        setBlockingLoop(false);
        return false;
    }
    m_pendingReset.reset();
    return Graphics::tvSucceeded(result);
}

bool CMainApp::update() {
    // Reads m_pManager directly, because manager() would fetch the instance from a mere pass of
    // the loop.
    if (!ms_bTerminated.load() && m_pManager != nullptr) {
        Graphics::ITavrinRenderer* renderer = m_pManager->getRenderer();
        if (m_pendingReset) {
            tryPendingReset();
        } else if (renderer != nullptr &&
                   renderer->getGraphicsDevice()->testCooperativeLevel() == Graphics::kTvDeviceNotReset) {
            // Nobody asked for this reset: the device was lost and has come back, so the window
            // and the device are set up again for the current mode.
            applyMode();
            resetDevice(deviceParameters(m_bFullScreen));
        }
    }
    return TvWindowBase::update();
}

} // namespace Fenmoor
