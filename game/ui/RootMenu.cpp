/*
 * Runs the top menu page: a list whose callback leads to the item layer or to another menu, and a
 * text window beside it. The status text is built in onShow() alone, so a value that changes while
 * the page is up appears only when it is shown again. Cancel is handled before the windows are
 * updated.
 */
#include "game/ui/RootMenu.h"

#include "engine/input/VirtualKey.h"
#include "engine/system/Format.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/LollopCondition.h"
#include "game/core/manager/GameManager.h"
#include "game/item/Item.h"
#include "game/ui/GameMenu.h"
#include "game/ui/ItemMenuLayer.h"

namespace Fenmoor::SceneLayer {

namespace {

constexpr uint32_t kKeyCancel = 6;

// An empty equipment slot counts as 0, so the sums in onShow() need no null checks of their own.
int32_t attackOf(const Item::CItem* item) {
    return item != nullptr ? item->getItemStatus().getAttack() : 0;
}

int32_t defenseOf(const Item::CItem* item) {
    return item != nullptr ? item->getItemStatus().getDefense() : 0;
}

} // namespace

CRootMenu::CRootMenu(CGameMenu& owner) : CMenuBase(owner) {
    m_pWindow->setWindowMode(IGeneralWindow::WindowMode_List);
    m_pWindow->setShowTitle(true);
    m_pWindow->setTitle(u"メニュー");
    // onSelect() switches on these positions, 0 to 3; a new or moved entry needs its case changed
    // as well.
    for (const char16_t* entry : {u"持ち物", u"足元", u"その他", u"中断"}) {
        m_pWindow->addListItemEx(
            entry, [this](int32_t index) { onSelect(index); }, 0);
    }
    m_pWindow->setLocation(10.0f, 100.0f);
    m_pWindow->setWindowSize(220.0f, 270.0f);
    m_pWindow->setSelectItemIndex(0);

    m_pStatusWindow = createWindow(0);
    m_pStatusWindow->setWindowMode(IGeneralWindow::WindowMode_Text);
    m_pStatusWindow->setShowTitle(false);
    m_pStatusWindow->setLocation(50.0f, 400.0f);
    m_pStatusWindow->setWindowSize(700.0f, 190.0f);
}

void CRootMenu::onShow() {
    m_pWindow->setSelectItemIndex(0);
    const Actor::CActor* actor = player();
    // Both items count towards both sums. A weapon with attack 6 and defence 1 and a shield with
    // attack 0 and defence 4 show as attack 6, defence 5. The format arguments must keep the order
    // of the "%d" fields in kStatusTemplate; the casts cut fractions, so hunger 57.8 shows as 57.
    const Item::CItem* weapon = actor->getEquippedWeaponItem();
    const Item::CItem* shield = actor->getEquippedShieldItem();
    const Actor::CActorStatus& status = actor->getActorStatus();
    // Hunger shows in whole points, the maximum too (a fractional bonus must not reach "%d" as a
    // float).
    m_pStatusWindow->setText(Tavrin::Utility::format(
        kStatusTemplate, attackOf(weapon) + attackOf(shield), static_cast<int32_t>(status.getHungerPoint()),
        static_cast<int32_t>(status.getTotalMaxHungerPoint()), defenseOf(weapon) + defenseOf(shield),
        status.getTotalForce(), status.getTotalMaxForce(), status.getEXP()));
    m_pStatusWindow->setMarkupArguments({kColumns[0], kColumns[1], kColumns[2], kColumns[3]});
}

void CRootMenu::update(float dt) {
    // Without a key object cancel is skipped, but both windows are still updated.
    if (keys() != nullptr && keys()->isPush(kKeyCancel)) {
        gameMenu().popMenu();
        playSystemSound(CGameMenu::kSoundCancel);
        return;
    }
    m_pWindow->update(dt);
    m_pStatusWindow->update(dt);
}

void CRootMenu::draw() {
    m_pWindow->draw();
    m_pStatusWindow->draw();
}

void CRootMenu::onSelect(int32_t index) {
    switch (index) {
    case 0:
        openItemMenu(true);
        break;
    case 1:
        openItemMenu(false);
        break;
    case 2:
        gameMenu().pushMenu(CGameMenu::kOtherMenu, true);
        break;
    case 3:
        gameMenu().pushMenu(CGameMenu::kReserveMenu, false);
        break;
    default:
        break;
    }
}

void CRootMenu::openItemMenu(bool ownItems) {
    // A Lollop cannot handle items: the entry stays open (its decide sound has played).
    if (player()->isCondition(Actor::Condition::CLollopCondition::kType)) {
        return;
    }
    // The menus close only after the condition check, so a refused choice leaves the stack as it
    // was, and they close before the item layer is pushed.
    gameMenu().popMenu();
    gameMenu().clearStack();
    auto layer = ownItems ? std::make_shared<CItemMenuLayer>(player(), kItemMenuScript)
                          : std::make_shared<CItemMenuLayer>(kItemMenuScript);
    CGameManager::getInstance()->getSceneSide().pushLayer(std::move(layer));
}

} // namespace Fenmoor::SceneLayer
