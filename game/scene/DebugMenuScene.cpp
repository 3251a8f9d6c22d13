/*
 * Drives a keyboard menu whose rows and key handling come from derived classes. Once the start
 * delay has run out, update passes the keyboard to updateMenu, which may change m_cursor. Drawing
 * reads that cursor together with getRows and getFirstRowY to place the lines.
 */
#include "game/scene/DebugMenuScene.h"

#include "game/core/manager/GameManager.h"

namespace Fenmoor::Scene {

CDebugMenuScene::CDebugMenuScene(std::shared_ptr<IDeveloperInput> input) : m_input(std::move(input)) {}

bool CDebugMenuScene::initialize() {
    using Tavrin::InputSystem::InputDeviceType;
    m_keyboard = m_input ? keysOf(m_input->createDevice(InputDeviceType::Keyboard, 0)) : nullptr;
    if (m_keyboard != nullptr) {
        onResetDevice();
    }
    return true;
}

bool CDebugMenuScene::update() {
    if (m_keyboard == nullptr) {
        return true;
    }
    // With a delay of 15, updates 1 to 15 only count down and the 16th is the first to reach
    // updateMenu.
    if (m_startDelay > 0) {
        --m_startDelay;
        return true;
    }
    updateMenu(*m_keyboard);
    return true;
}

bool CDebugMenuScene::draw() {
    if (Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue()) {
        queue->addRenderQueue(kDrawPriority, [this] { m_text.drawLines(getTextLines()); });
    }
    return true;
}

std::vector<CDebugTextLine> CDebugMenuScene::getTextLines() const {
    std::vector<CDebugTextLine> lines;
    const int32_t top = getFirstRowY();
    int32_t y = top;
    for (const Row& row : getRows()) {
        lines.push_back({kRowX, y, row.text, row.argb});
        y += kRowStep;
    }
    lines.push_back({kCursorX, top + kRowStep * m_cursor, kCursorMark, CDebugText::kWhite});
    return lines;
}

void CDebugMenuScene::moveCursor(int32_t delta, int32_t rowCount) {
    const int32_t moved = m_cursor + delta;
    // A move past either end is dropped, not wrapped: with 2 rows, cursor 1 plus 1 gives 2, so it
    // stays at 1.
    if (moved >= 0 && moved < rowCount) {
        m_cursor = moved;
    }
}

void CDebugMenuScene::onLostDevice() {
    m_text.release();
}

void CDebugMenuScene::onResetDevice() {
    if (m_keyboard != nullptr) {
        m_text.create(kFontHeight);
    }
}

} // namespace Fenmoor::Scene
