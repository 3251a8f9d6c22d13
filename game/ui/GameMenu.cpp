/*
 * Keeps a fixed set of named menus and a stack of the open ones, and sends frame updates to a
 * single current menu. openRootMenu starts the stack, pushMenu and popMenu change its top and move
 * m_pCurrent along with it, and draw walks the stack from the bottom. The stack holds plain
 * pointers; m_menus owns the menus and keeps them alive while they are closed.
 */
#include "game/ui/GameMenu.h"

#include "engine/audio/AudioSource.h"
#include "game/core/common/CommonDataManager.h"
#include "game/core/manager/GameManager.h"
#include "game/ui/LogMenu.h"
#include "game/ui/OtherMenu.h"
#include "game/ui/ReserveMenu.h"
#include "game/ui/RootMenu.h"

namespace Fenmoor::SceneLayer {

CGameMenu::CGameMenu(Dungeon::CDungeon& dungeon, Actor::CActor& player)
    : m_pDungeon(&dungeon), m_pPlayer(&player) {
    addMenu(kRootMenu, std::make_shared<CRootMenu>(*this));
    addMenu(kOtherMenu, std::make_shared<COtherMenu>(*this));
    addMenu(kReserveMenu, std::make_shared<CReserveMenu>(*this));
    addMenu(kLogMenu, std::make_shared<CLogMenu>(*this));
}

CGameMenu::~CGameMenu() = default;

void CGameMenu::addMenu(const std::u16string& name, std::shared_ptr<CMenuBase> menu) {
    m_menus.insert(name, std::move(menu));
}

CMenuBase* CGameMenu::getMenu(const std::u16string& name) const {
    const std::shared_ptr<CMenuBase>* menu = m_menus.find(name);
    return menu != nullptr ? menu->get() : nullptr;
}

bool CGameMenu::openRootMenu() {
    if (!m_stack.empty()) {
        return false;
    }
    // The constructor registers this name, so the result is used without a null check.
    CMenuBase* root = getMenu(kRootMenu);
    root->show();
    m_stack.push_back(root);
    m_pCurrent = root;
    return true;
}

bool CGameMenu::pushMenu(const std::u16string& name, bool replace) {
    CMenuBase* menu = getMenu(name);
    if (m_stack.empty() || menu == nullptr) {
        return false;
    }
    // Replacing removes the old top first, so the depth stays the same. Without it the menu below
    // is not hidden here and can still be drawn under the new one, though it no longer gets
    // updates.
    if (replace) {
        m_stack.back()->hide();
        m_stack.pop_back();
    }
    menu->show();
    m_stack.push_back(menu);
    m_pCurrent = menu;
    return true;
}

void CGameMenu::popMenu() {
    if (m_stack.empty()) {
        return;
    }
    m_stack.back()->hide();
    m_stack.pop_back();
    if (m_stack.empty()) {
        m_pCurrent = nullptr;
        return;
    }
    // The uncovered menu is made current before its onResume runs, and is shown only after that.
    m_pCurrent = m_stack.back();
    m_pCurrent->onResume();
    m_pCurrent->show();
}

void CGameMenu::clearStack() {
    m_stack.clear();
}

void CGameMenu::update() {
    if (m_pCurrent != nullptr) {
        m_pCurrent->update(CGameManager::getInstance()->getFrameStep());
    }
}

void CGameMenu::draw() {
    // A copy: nothing drawn may change the stack, but a menu's draw must not be able to break
    // the walk either.
    const std::vector<CMenuBase*> stack = m_stack;
    for (CMenuBase* menu : stack) {
        if (menu->isVisible()) {
            menu->draw();
        }
    }
}

void CGameMenu::playSystemSound(int32_t index) const {
    // An installed player replaces the common data's sound entirely.
    if (m_soundPlayer) {
        m_soundPlayer(index);
        return;
    }
    CCommonDataManager* common = CGameManager::getInstance()->getCommonData();
    if (Tavrin::AudioSystem::ITavrinAudioSource* sound =
            common != nullptr ? common->getSystemSE(index) : nullptr) {
        sound->playNew();
    }
}

} // namespace Fenmoor::SceneLayer
