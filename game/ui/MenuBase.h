#pragma once

#include "game/ui/GeneralWindow.h"

#include <cstdint>
#include <memory>

namespace Tavrin::InputSystem {
class TvVirtualKey;
}
namespace Fenmoor::Actor {
class CActor;
}

namespace Fenmoor::SceneLayer {

class CGameMenu;

// One of the in-game menus: its own general windows over the floor, shown while it is on the
// game menu's stack. The game menu updates the current one and draws every visible one.
class CMenuBase {
public:
    // The main window in the frame style (0 plain, 1 dialog).
    explicit CMenuBase(CGameMenu& gameMenu, int32_t frameStyle = 0);
    virtual ~CMenuBase();
    CMenuBase(const CMenuBase&) = delete;
    CMenuBase& operator=(const CMenuBase&) = delete;

    virtual void update(float dt) { (void)dt; }
    virtual void draw() {}
    virtual void onShow() {}
    virtual void onHide() {}
    // The menu above it closed and it is current again.
    virtual void onResume() {}

    // The main window takes input; a hidden menu becomes visible and hears `onShow`.
    void show();
    // The main window takes no input; a visible menu becomes hidden and hears `onHide`.
    void hide();
    bool isVisible() const { return m_bVisible; }
    const std::shared_ptr<CGeneralWindow>& getWindow() const { return m_pWindow; }

protected:
    // A window of the frame style with a font renderer of its own; its sounds go through the
    // game menu.
    std::shared_ptr<CGeneralWindow> createWindow(int32_t frameStyle);
    CGameMenu& gameMenu() const { return *m_pGameMenu; }
    Tavrin::InputSystem::TvVirtualKey* keys() const { return m_pVirtualKey.get(); }
    Actor::CActor* player() const { return m_pPlayer; }
    void playSystemSound(int32_t index) const;

    std::shared_ptr<CGeneralWindow> m_pWindow;

private:
    CGameMenu* m_pGameMenu;
    bool m_bVisible = false;
    std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> m_pVirtualKey;
    Actor::CActor* m_pPlayer;
};

} // namespace Fenmoor::SceneLayer
