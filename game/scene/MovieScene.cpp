/*
 * Plays one movie full screen from a row of settings and jumps to the row's next scene when it
 * ends, is skipped or cannot be opened. Initialize lets a subclass complete the row first, then
 * creates and opens the player; update watches the skip keys and the player, and draw queues the
 * player's drawing for later in the frame. A null player stands for no movie throughout, so a
 * player that failed to open is dropped at once. Device loss and reset are passed on to a player
 * that exists.
 */
#include "game/scene/MovieScene.h"

#include "engine/scene/SceneController.h"
#include "game/core/manager/GameManager.h"

namespace Fenmoor::Scene {

namespace {

constexpr uint16_t kScreenWidth = 800;
constexpr uint16_t kScreenHeight = 600;

// Clamps before narrowing, since a bare cast would wrap: 70000 becomes 65535 here and not 4464,
// and -5 becomes 0.
uint16_t toSize(int32_t value) {
    return static_cast<uint16_t>(value < 0 ? 0 : value > 0xFFFF ? 0xFFFF : value);
}

} // namespace

CMovieScene::~CMovieScene() {
    releasePlayer();
}

bool CMovieScene::initialize() {
    CGameManager* game = CGameManager::getInstance();
    IScreenFade* fade = game->getFade();
    if (fade != nullptr && m_row.fade != Fade::None) {
        fade->reset();
    }
    // Must come before the size and the path are read below, as an override may change the row.
    readHandOver();

    uint16_t width = kScreenWidth;
    uint16_t height = kScreenHeight;
    if (m_row.windowSized) {
        width = toSize(game->getSetting().getWindowWidth());
        height = toSize(game->getSetting().getWindowHeight());
    }
    m_pPlayer = game->createMoviePlayer();
    if (m_pPlayer && !m_pPlayer->open(m_row.moviePath, game->getMovieReader(), 0, 0, width, height, true)) {
        releasePlayer();
    }
    if (fade != nullptr && m_row.fade == Fade::ResetThenFadeIn) {
        fade->start(IScreenFade::eFadeIn, m_row.fadeInSeconds);
    }
    onOpened();
    return true;
}

bool CMovieScene::update() {
    // The skip test also runs without a player, which is how a row with WaitForSkip gets to
    // endMovie.
    if (isSkipHeld() || (m_pPlayer && !m_pPlayer->isPlaying())) {
        endMovie();
    } else if (!m_pPlayer && m_row.withoutMovie == WithoutMovie::GoOnAtOnce) {
        getSceneController()->jumpScene(m_row.nextScene);
    }
    return true;
}

void CMovieScene::endMovie() {
    if (m_row.endFadeOutSeconds > 0.0f) {
        if (IScreenFade* fade = CGameManager::getInstance()->getFade()) {
            fade->start(IScreenFade::eFadeOut, m_row.endFadeOutSeconds);
        }
    }
    getSceneController()->jumpScene(m_row.nextScene);
}

bool CMovieScene::isSkipHeld() const {
    if (m_row.skip == Skip::None) {
        return false;
    }
    const auto keys = CGameManager::getInstance()->getVirtualKey();
    if (!keys) {
        return false;
    }
    const bool first = keys->isPress(m_row.skipKeys[0]);
    const bool second = keys->isPress(m_row.skipKeys[1]);
    return m_row.skip == Skip::EitherKey ? first || second : first && second;
}

bool CMovieScene::draw() {
    if (!drawsFrame()) {
        return true;
    }
    if (Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue()) {
        // The queue runs in this frame's drawing, while the scene and its player still live.
        IMoviePlayer* player = m_pPlayer.get();
        queue->addRenderQueue(kDrawPriority, [player] { player->draw(); });
    }
    return true;
}

bool CMovieScene::finalize() {
    releasePlayer();
    return true;
}

void CMovieScene::onLostDevice() {
    if (m_pPlayer) {
        m_pPlayer->releaseDeviceObjects();
    }
}

void CMovieScene::onResetDevice() {
    if (m_pPlayer) {
        m_pPlayer->recreateDeviceObjects();
    }
}

void CMovieScene::releasePlayer() {
    if (m_pPlayer) {
        m_pPlayer->stop();
        m_pPlayer.reset();
    }
}

} // namespace Fenmoor::Scene
