/*
 * Gives a menu its window and switches that window's input together with the menu's visibility.
 * Windows made here send their list sounds to the game menu, which they hold by reference, so it
 * must outlive them.
 */
#include "game/ui/MenuBase.h"

#include "game/core/manager/GameManager.h"
#include "game/ui/GameMenu.h"

namespace Fenmoor::SceneLayer {

namespace {

// A menu's window: its list sounds are the game menu's.
class CMenuWindow final : public CGeneralWindow {
public:
    CMenuWindow(int32_t frameStyle, const CGameMenu& gameMenu)
        : CGeneralWindow(frameStyle), m_gameMenu(gameMenu) {}

protected:
    void playSystemSound(int32_t index) override { m_gameMenu.playSystemSound(index); }

private:
    const CGameMenu& m_gameMenu;
};

} // namespace

CMenuBase::CMenuBase(CGameMenu& gameMenu, int32_t frameStyle)
    : m_pGameMenu(&gameMenu), m_pVirtualKey(CGameManager::getInstance()->getVirtualKey()),
      m_pPlayer(&gameMenu.getPlayer()) {
    // `createWindow` reads `m_pGameMenu`, so it runs in the body, after the members are set.
    m_pWindow = createWindow(frameStyle);
}

CMenuBase::~CMenuBase() = default;

void CMenuBase::show() {
    m_pWindow->setInputEnabled(true);
    if (!m_bVisible) {
        // Set before the hook, so `onShow` already sees the menu as visible; a repeated `show`
        // only turns input on again.
        m_bVisible = true;
        onShow();
    }
}

void CMenuBase::hide() {
    m_pWindow->setInputEnabled(false);
    if (m_bVisible) {
        m_bVisible = false;
        onHide();
    }
}

std::shared_ptr<CGeneralWindow> CMenuBase::createWindow(int32_t frameStyle) {
    auto window = std::make_shared<CMenuWindow>(frameStyle, *m_pGameMenu);
    window->initialize(CGameManager::getInstance()->createFontRenderer());
    return window;
}

void CMenuBase::playSystemSound(int32_t index) const {
    m_pGameMenu->playSystemSound(index);
}

} // namespace Fenmoor::SceneLayer
