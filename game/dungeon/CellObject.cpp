#include "game/dungeon/CellObject.h"

#include "engine/sprite/ZimObject.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/MapCell.h"

namespace Fenmoor::Dungeon {

CCellObject::CCellObject() : m_animation(std::make_shared<Tavrin::PellowLib::TvZimObject>()) {}

CCellObject::~CCellObject() {
    if (m_cell != nullptr) {
        m_cell->removeCellObject(this);
    }
}

void CCellObject::onUpdate() {
    m_animation->update(CGameManager::getInstance()->getFrameStep() * m_animationSpeed);
}

void CCellObject::onDraw() {
    if (!m_visible || m_animation->isStop()) {
        return;
    }
    CGameManager* game = CGameManager::getInstance();
    Tavrin::Graphics::TvRenderQueue* queue = game->getRenderQueue();
    if (queue == nullptr || m_cell == nullptr) {
        return;
    }
    int32_t stepPriority = 0;
    const auto& steps = m_animation->getAnimationList();
    if (m_animation->getCurrentIndex() < steps.size() && steps[m_animation->getCurrentIndex()]) {
        stepPriority = steps[m_animation->getCurrentIndex()]->priority;
    }
    const CDrawPosition at = m_cell->getDrawPosition();
    // The callback keeps the animation alive and the position as it was when queued.
    queue->addRenderQueue(static_cast<uint32_t>(m_drawPriorityOffset + stepPriority),
                          [animation = m_animation, renderer = game->getRenderer(), at] {
                              animation->draw(renderer, at.x, at.y);
                          });
}

CDrawPosition CCellObject::getDrawPosition() const {
    return m_cell != nullptr ? m_cell->getDrawPosition() : CDrawPosition{};
}

bool CCellObject::playAnimation(uint32_t index, bool loop) {
    if (m_animation->isPlayingFromPlayRangeIndex(index)) {
        return true;
    }
    const bool applied = m_animation->applyPlayRangeDataFromIndex(index);
    m_animation->setLoopPlay(loop);
    m_animation->play();
    return applied;
}

} // namespace Fenmoor::Dungeon
