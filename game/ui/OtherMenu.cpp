/*
 * Offers a one-entry list that opens the message log. The window handles the list and its
 * callback; this class itself reads just the cancel key.
 */
#include "game/ui/OtherMenu.h"

#include "engine/input/VirtualKey.h"
#include "game/ui/GameMenu.h"

namespace Fenmoor::SceneLayer {

namespace {
constexpr uint32_t kKeyCancel = 6;
}

COtherMenu::COtherMenu(CGameMenu& owner) : CMenuBase(owner) {
    m_pWindow->setWindowMode(IGeneralWindow::WindowMode_List);
    m_pWindow->setShowTitle(true);
    m_pWindow->setTitle(u"その他");
    // The callback captures `this`, so the window must not be updated after the menu is gone.
    m_pWindow->addListItemEx(
        u"履歴",
        [this](int32_t index) {
            if (index == 0) {
                gameMenu().pushMenu(CGameMenu::kLogMenu, true);
            }
        },
        0);
    m_pWindow->setLocation(10.0f, 100.0f);
    m_pWindow->setWindowSize(220.0f, 270.0f);
    // A window starts with no selection (-1).
    m_pWindow->setSelectItemIndex(0);
}

void COtherMenu::update(float dt) {
    if (keys() != nullptr && keys()->isPush(kKeyCancel)) {
        gameMenu().popMenu();
        playSystemSound(CGameMenu::kSoundCancel);
        return;
    }
    m_pWindow->update(dt);
}

void COtherMenu::draw() {
    m_pWindow->draw();
}

} // namespace Fenmoor::SceneLayer
