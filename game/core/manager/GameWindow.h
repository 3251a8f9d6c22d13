#pragma once

namespace Fenmoor {

class CGameSetting;

// What the game manager needs of the application's window: the settings it loaded, the
// message loop's form, and the way to end the program.
class IGameWindow {
public:
    virtual ~IGameWindow() = default;
    virtual const CGameSetting& getSetting() const = 0;
    // Blocking: the message loop waits for messages (the graphics device is in order).
    // Polling: it looks for messages and runs its device check regularly.
    virtual void setBlockingLoop(bool blocking) = 0;
    virtual bool isBlockingLoop() const = 0;
    // Ends the window thread (its message loop), which ends the program; any thread.
    virtual void closeWindow() = 0;
};

} // namespace Fenmoor
