#pragma once

#include "game/ui/MenuBase.h"

namespace Fenmoor::SceneLayer {

// The menu the menu key opens: 持ち物 (the inventory), 足元 (the items underfoot), その他 and
// 中断 (giving up), with the player's attack, defence, hunger, strength and experience in a
// status window below.
class CRootMenu final : public CMenuBase {
public:
    static constexpr const char16_t* kItemMenuScript = u"Script/UI/ItemMenu.lua";
    // The status window's four columns: the POSX markup arguments 0 to 3.
    static constexpr float kColumns[4] = {16.0f, 200.0f, 300.0f, 460.0f};
    static constexpr const char16_t* kStatusTemplate =
        u"<0:POSX>攻撃力<1:POSX>%d<2:POSX>満腹度<3:POSX>%d/%d\n"
        u"<0:POSX>防御力<1:POSX>%d<2:POSX>ちから<3:POSX>%d/%d\n"
        u"<2:POSX>経験値<3:POSX>%d";

    explicit CRootMenu(CGameMenu& owner);

    void update(float dt) override;
    void draw() override;
    // The first entry selected and the status filled in afresh.
    void onShow() override;

    const std::shared_ptr<CGeneralWindow>& getStatusWindow() const { return m_pStatusWindow; }

private:
    void onSelect(int32_t index);
    // 持ち物 (with the player as owner) and 足元 (without): the menus close and the item menu
    // takes the input.
    void openItemMenu(bool ownItems);

    std::shared_ptr<CGeneralWindow> m_pStatusWindow;
};

} // namespace Fenmoor::SceneLayer
