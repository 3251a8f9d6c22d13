/*
 * Drives giving up through two windows and a timed exit. The window callbacks only change state
 * (the confirm flag, the choice, the quit state); update() acts on it each frame, giving input to
 * one window at a time. Once the quit state is set, update() bypasses keys and windows and waits
 * for the fade, then calls quit() a single time. Nothing here sets that state back, so a confirmed
 * exit cannot be cancelled.
 */
#include "game/ui/ReserveMenu.h"

#include "engine/input/VirtualKey.h"
#include "game/core/manager/GameManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/ui/GameMenu.h"

namespace Fenmoor::SceneLayer {

namespace {
constexpr uint32_t kKeyCancel = 6;
}

// The menu's main window is the choice window.
CReserveMenu::CReserveMenu(CGameMenu& owner) : CMenuBase(owner, 1) {
    m_pWindow->setWindowMode(IGeneralWindow::WindowMode_List);
    m_pWindow->setShowTitle(false);
    m_pWindow->addListItemEx(
        u"断念する", [this](int32_t) { onGiveUp(); }, 0);
    m_pWindow->setLocation(100.0f, 250.0f);
    m_pWindow->setWindowSize(200.0f, 40.0f);
    m_pWindow->setSelectItemIndex(0);
    m_pWindow->setInputEnabled(true);

    m_pConfirmWindow = createWindow(1);
    m_pConfirmWindow->setWindowMode(IGeneralWindow::WindowMode_List);
    m_pConfirmWindow->setShowTitle(true);
    m_pConfirmWindow->setTitle(u"本当によろしいですか？");
    // The order is what onConfirm() relies on: index 0 is はい, index 1 is いいえ.
    for (const char16_t* entry : {u"はい", u"いいえ"}) {
        m_pConfirmWindow->addListItemEx(
            entry, [this](int32_t index) { onConfirm(index); }, 0);
    }
    m_pConfirmWindow->setLocation(256.0f, 220.0f);
    m_pConfirmWindow->setWindowSize(430.0f, 200.0f);
    m_pConfirmWindow->setSelectItemIndex(0);
    m_pConfirmWindow->setInputEnabled(false);
}

void CReserveMenu::onShow() {
    m_pWindow->setSelectItemIndex(0);
    m_pConfirmWindow->setSelectItemIndex(0);
}

// Only the flag changes here. The windows' input follows at the next update() that gets past the
// cancel check.
void CReserveMenu::openConfirm(bool open) {
    m_bConfirmOpen = open;
}

void CReserveMenu::onGiveUp() {
    if (!m_pWindow->getInputEnabled()) {
        return;
    }
    openConfirm(true);
    m_choice = m_pWindow->getSelectedItemIndex();
    playSystemSound(CGameMenu::kSoundDecide);
}

void CReserveMenu::onConfirm(int32_t index) {
    // The quit state is tested too, so a second はい cannot restart a running fade.
    if (!m_pConfirmWindow->getInputEnabled() || m_quitState != QuitState_None) {
        return;
    }
    if (index == 1) {
        openConfirm(false);
        return;
    }
    if (index != 0) {
        return;
    }
    m_choice = 1;
    CGameManager* game = CGameManager::getInstance();
    if (IScreenFade* fade = game->getFade()) {
        fade->start(IScreenFade::eFadeOut, kFadeSeconds);
        fade->setRange(kFadeFrom, kFadeTo);
    }
    if (auto* settings = dynamic_cast<CSettingDataManager*>(game->getSettingData())) {
        settings->getResultSetting().retired = 1;
    }
    // From here on draw() shows neither window and update() only watches the fade.
    m_quitState = QuitState_GivingUp;
}

void CReserveMenu::update(float dt) {
    if (m_quitState == QuitState_GivingUp) {
        const IScreenFade* fade = CGameManager::getInstance()->getFade();
        // A missing fade counts as finished, so the exit still happens, on the next update. The
        // flag is set before quit() so that further updates do not leave twice.
        if (!m_bLeft && (fade == nullptr || fade->isFinished())) {
            m_bLeft = true;
            quit();
        }
        return;
    }
    Tavrin::InputSystem::TvVirtualKey* keys = this->keys();
    // Cancel goes back one level: from the question to the list, or from the list out of this
    // menu. Returning at once keeps the windows from being updated on the same press.
    if (keys != nullptr && keys->isPush(kKeyCancel)) {
        if (m_bConfirmOpen) {
            openConfirm(false);
            m_pConfirmWindow->setSelectItemIndex(0);
        } else {
            gameMenu().popMenu();
            playSystemSound(CGameMenu::kSoundCancel);
        }
        return;
    }
    // Input is set before the windows run. If the list's update opens the question, the question
    // is updated in this same pass with its input still off, and onConfirm() turns away an answer
    // until the next frame.
    m_pWindow->setInputEnabled(!m_bConfirmOpen);
    m_pConfirmWindow->setInputEnabled(m_bConfirmOpen);
    m_pWindow->update(dt);
    if (m_bConfirmOpen) {
        m_pConfirmWindow->update(dt);
    }
}

void CReserveMenu::quit() {
    CGameManager* game = CGameManager::getInstance();
    if (IGameData* data = game->getGameData()) {
        data->stopBGM(0.0f);
    }
    gameMenu().clearStack();
    Tavrin::Graphics::ITavrinRenderer* renderer = game->getRenderer();
    // Without a renderer or a render target only the copy is skipped; the jump to the result scene
    // still follows.
    if (renderer != nullptr && game->getRenderTarget()) {
        renderer->getTextureManager()->copyScreenToTexture(game->getRenderTarget().get());
    }
    gameMenu().getDungeon().jumpScene(kResultScene);
}

void CReserveMenu::draw() {
    if (m_quitState != QuitState_None) {
        return;
    }
    m_pWindow->draw();
    if (m_bConfirmOpen) {
        m_pConfirmWindow->draw();
    }
}

} // namespace Fenmoor::SceneLayer
