#pragma once

#include "game/ui/MenuBase.h"

namespace Fenmoor::SceneLayer {

// 中断: giving up the expedition, above the root menu. 断念する asks 本当によろしいですか？;
// はい marks the run retired and fades the screen out, and once the fade has run the music
// stops, the menus close, the screen is kept for the result and the dungeon leaves for the
// result scene.
class CReserveMenu final : public CMenuBase {
public:
    static constexpr int32_t kResultScene = 10;
    static constexpr float kFadeSeconds = 0.7f;
    static constexpr float kFadeFrom = 0.25f;
    static constexpr float kFadeTo = 1.0f;

    enum eQuitState : int32_t { QuitState_None = 0, QuitState_GivingUp = 1 };

    explicit CReserveMenu(CGameMenu& owner);

    void update(float dt) override;
    void draw() override;
    void onShow() override;

    const std::shared_ptr<CGeneralWindow>& getChoiceWindow() const { return m_pWindow; }
    const std::shared_ptr<CGeneralWindow>& getConfirmWindow() const { return m_pConfirmWindow; }
    bool isConfirmOpen() const { return m_bConfirmOpen; }
    int32_t getChoice() const { return m_choice; }
    int32_t getQuitState() const { return m_quitState; }

private:
    void onGiveUp();
    void onConfirm(int32_t index);
    void openConfirm(bool open);
    void quit();

    std::shared_ptr<CGeneralWindow> m_pConfirmWindow;
    bool m_bConfirmOpen = false;
    int32_t m_choice = 0;
    int32_t m_quitState = QuitState_None;
    // The dungeon was asked to leave: once is enough.
    bool m_bLeft = false;
};

} // namespace Fenmoor::SceneLayer
