/*
 * Hosts the dungeon object as a scene and draws a replay overlay above it. A successful initialize
 * publishes the dungeon in the game manager and builds the overlay's font; update, draw and the
 * device events are then passed on for as long as m_pDungeon is set. The overlay is queued
 * separately and asks the replay controller for its state when it is drawn. Both a failed start
 * and the destructor go through finalize, which withdraws the dungeon from the game manager again.
 */
#include "game/scene/Dungeon.h"

#include "engine/graphics/RenderQueue.h"
#include "engine/system/DebugOutput.h"
#include "engine/system/Format.h"
#include "game/core/manager/GameManager.h"
#include "game/data/replay/ReplayController.h"
#include "game/dungeon/Dungeon.h"
#include "game/scene/SceneResources.h"

namespace Fenmoor::Scene {

namespace {

const Replay::CReplayController* replayController() {
    // The result is null both when there is no replay control and when it is of another kind; the
    // overlay then has no lines.
    return dynamic_cast<const Replay::CReplayController*>(CGameManager::getInstance()->getReplayControl());
}

} // namespace

CDungeon::~CDungeon() {
    // The dungeon goes before the unused resources are released, so that those held by it alone
    // can count as unused. A second finalize is harmless to the sequence, since m_pDungeon is
    // empty by then.
    finalize();
    releaseUnusedResources();
    m_font.release();
    m_sprite.release();
}

bool CDungeon::initialize() {
    CGameManager* game = CGameManager::getInstance();
    m_pDungeon = std::make_shared<Dungeon::CDungeon>();
    // The dungeon is made current before it starts, so code that looks it up through the game
    // manager during initialize finds it.
    game->setDungeon(m_pDungeon);
    if (!m_pDungeon->initialize()) {
        Tavrin::Utility::debugPrint(u"Failed initialize dungeon.\n");
        // Nothing may reach a dungeon that never started, not even until the scene goes.
        finalize();
        return false;
    }
    game->getFrameTimer().reset();
    // A loss followed by a reset builds the overlay with the same code as a real device event; the
    // dungeon receives both events here too.
    onLostDevice();
    onResetDevice();
    return true;
}

bool CDungeon::update() {
    if (m_pDungeon) {
        m_pDungeon->update();
    }
    return true;
}

bool CDungeon::draw() {
    if (m_pDungeon) {
        m_pDungeon->draw();
    }
    if (Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue()) {
        // The overlay is queued even without a dungeon. The function captures this, so the scene
        // must still exist when the queue runs it.
        queue->addRenderQueue(kOverlayPriority, [this] { drawOverlay(); });
    }
    return true;
}

bool CDungeon::finalize() {
    if (m_pDungeon) {
        // The floor ends first: a loader job still under way runs to its end, and its scripts
        // reach the floor through the game's current dungeon.
        m_pDungeon->finalize();
        // The game manager's pointer is cleared before the scene gives up its own reference, so
        // the lookup does not lead to a dungeon the scene has dropped.
        CGameManager::getInstance()->setDungeon(nullptr);
        m_pDungeon.reset();
    }
    return true;
}

void CDungeon::onLostDevice() {
    m_font.release();
    m_sprite.release();
    forwardLostDevice();
}

void CDungeon::onResetDevice() {
    // The dungeon's movie is reset whatever becomes of the overlay: it heard the loss too.
    forwardResetDevice();
    Tavrin::Graphics::ITavrinRenderer* renderer = CGameManager::getInstance()->getRenderer();
    // Failing here costs only the overlay: drawOverlay tests the font before it does anything.
    if (renderer == nullptr || !m_sprite.create(renderer->getGraphicsDevice())) {
        return;
    }
    Tavrin::Graphics::TvDXFontDesc desc;
    desc.height = kOverlayFontHeight;
    m_font.create(&m_sprite, &desc);
}

void CDungeon::forwardLostDevice() {
    if (m_pDungeon) {
        m_pDungeon->onLostDevice();
    }
}

void CDungeon::forwardResetDevice() {
    if (m_pDungeon) {
        m_pDungeon->onResetDevice();
    }
}

std::vector<CDungeon::COverlayLine> CDungeon::getOverlayLines() const {
    std::vector<COverlayLine> lines;
    const Replay::CReplayController* replay = replayController();
    if (replay == nullptr) {
        return lines;
    }
    const int32_t mode = replay->getMode();
    if (mode == Replay::CReplayController::eModePlayback) {
        const std::shared_ptr<Replay::CReplayInfo> info = replay->getReplayInfo();
        lines.push_back(
            {kInfoX, kLineY,
             Tavrin::Utility::format(u"ver.%s %s %s", info->getVersion(),
                                     formatTimeStamp(static_cast<std::time_t>(info->getTimeStamp())),
                                     info->getPlayerName())});
    }
    // Playback can give both lines, recording only the time. The time is also left out when the
    // replay has no current frame.
    if (mode != Replay::CReplayController::eModeOff) {
        if (const std::optional<Replay::CReplayFrame> frame = replay->getCurrentFrame()) {
            lines.push_back({kTimeX, kLineY, formatPlayTime(frame->frameValue)});
        }
    }
    return lines;
}

void CDungeon::drawOverlay() {
    // The font is tested first, so the sprite is not begun when no text could be drawn; a
    // successful begin is matched by the end below.
    if (!m_font.isCreated() || !m_sprite.begin()) {
        return;
    }
    const float margin = static_cast<float>(kBackingMargin);
    for (const COverlayLine& line : getOverlayLines()) {
        const float x = static_cast<float>(line.x);
        const float y = static_cast<float>(line.y);
        // The band reaches the margin beyond the text on each side: a line at x 10, y 585 with
        // margin 3 starts at 7, 582. It is filled before the text is drawn so that the text lies
        // on top.
        const Tavrin::Graphics::TvRectangle band{x - margin, y - margin,
                                                 x + m_font.getTextWidth(line.text) + margin,
                                                 y + m_font.getLineHeight() + margin};
        m_sprite.getSprite()->drawFill(Tavrin::Graphics::TvColor{0.0f, 0.0f, 0.0f, kBackingAlpha}, band);
        m_font.drawText(line.x, line.y, line.text, kOverlayColor);
    }
    m_sprite.end();
}

std::u16string CDungeon::formatPlayTime(float seconds) {
    // A stored frame may hold anything: what cannot be a play time shows as 0.
    const int64_t whole = seconds >= 0.0f && seconds < 2.0e9f ? static_cast<int64_t>(seconds) : 0;
    return Tavrin::Utility::format(u"%02d:%02d:%02d", static_cast<int32_t>(whole / 3600),
                                   static_cast<int32_t>((whole % 3600) / 60),
                                   static_cast<int32_t>(whole % 60));
}

std::u16string CDungeon::formatTimeStamp(std::time_t stamp) {
    std::tm local{};
    // A stamp that cannot be converted to a calendar date gives an empty string.
    if (localtime_r(&stamp, &local) == nullptr) {
        return {};
    }
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024/01.
    return Tavrin::Utility::format(u"%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                                   local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

} // namespace Fenmoor::Scene
