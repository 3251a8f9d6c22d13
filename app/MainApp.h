#pragma once

#include "app/CommandLine.h"
#include "app/WindowPlacement.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/window/WindowBase.h"
#include "game/core/manager/GameWindow.h"
#include "game/core/settings/GameSetting.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Fenmoor {

class CGameManager;

// The game's one window. It loads the settings before the window exists, starts the game
// manager once the window is there, switches between windowed and full-screen mode (at the
// start and with F1), keeps the screen saver away, watches the graphics device and resets it,
// and terminates the game manager after the message loop. The game runs on the game thread.
class CMainApp : public Tavrin::Window::TvWindowBase, public IGameWindow {
public:
    static constexpr char16_t kClassName[] = u"Quenbright";
    static constexpr char16_t kWindowTitle[] = u"Quenbright Ver1.00";
    static constexpr uint32_t kIconId = 107;

    // Creates the one application object (ms_pApp); false when it already exists.
    static bool create();
    static std::atomic<CMainApp*> ms_pApp;
    static std::atomic<bool> ms_bTerminated;

    // `manager` null: the game manager singleton.
    explicit CMainApp(CGameManager* manager = nullptr);
    ~CMainApp() override;

    Tavrin::Window::TvLResult onWindowMessage(Tavrin::Window::TvWindowHandle window,
                                              Tavrin::Platform::Message message, uint64_t wParam,
                                              int64_t lParam) override;
    bool getCreateParams(Tavrin::Window::TvWindowCreateParams& params) override;
    void onStartupPause() override;
    bool onCreate() override;
    bool closeMessage() override;
    void terminate() override;
    // Before each pass of the message loop: the device check, then the thread's own update.
    bool update() override;

    // IGameWindow
    const CGameSetting& getSetting() const override { return *m_pSetting; }
    // Any thread. A change wakes the message loop, so a loop waiting for a message switches
    // to polling (and the device check runs) without waiting for the user.
    void setBlockingLoop(bool blocking) override;
    bool isBlockingLoop() const override { return TvWindowBase::isBlockingLoop(); }
    // A close message, not an invalidation: the loop must handle the close (closeMessage and
    // its lines) before it sees the thread as ended. The game's own end closes this way; so does
    // a termination signal, whose watcher has started the shutdown's grace period already.
    void closeWindow() override {
        m_bClosedByProgram.store(true);
        postClose();
    }

    // Resets the graphics device with the parameters, telling the current scene before and
    // after, under the per-frame lock. A device that is still lost is not waited for here:
    // the reset stays pending (false) and the device check tries again on the next pass.
    bool resetDevice(const Tavrin::Graphics::TvDeviceParameters& parameters);
    bool isResetPending() const { return m_pendingReset.has_value(); }

    bool isFullScreenState() const { return m_bFullScreen; }
    bool isActive() const { return m_bActive; }
    // Whether the game manager started; the failed start-up step otherwise.
    bool isInitialized() const { return m_bInitialized.load(); }
    const std::u16string& getFailedStep() const { return m_failedStep; }
    // Loads the settings from another file (tests); the default is "./config.ini".
    void setSettingFile(std::string path);
    // The command line's developer options the game manager is assembled with; before the
    // window exists.
    void setCommandLine(CCommandLine options) { m_options = std::move(options); }
    // Told on the window thread when the user asks the window to close (the shutdown begins);
    // not for a close the program asked for itself (closeWindow).
    void setCloseListener(std::function<void()> listener) { m_closeListener = std::move(listener); }

private:
    CGameManager* manager();
    Tavrin::Graphics::TvDeviceParameters deviceParameters(bool fullScreen) const;
    bool tryPendingReset();
    void applyMode();

    std::unique_ptr<CGameSetting> m_pSetting;
    bool m_bActive = true;
    bool m_bFullScreen = false;
    CWindowPlacement m_placement;
    std::optional<Tavrin::Graphics::TvDeviceParameters> m_pendingReset;
    CGameManager* m_pManager;
    std::atomic<bool> m_bInitialized{false};
    std::u16string m_failedStep;
    CCommandLine m_options;
    std::function<void()> m_closeListener;
    std::atomic<bool> m_bClosedByProgram{false};
};

} // namespace Fenmoor
