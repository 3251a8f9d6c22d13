/*
 * Keeps the effects alive and steps and draws them pass by pass. An effect enters through
 * addEffect into the pending list, is spliced into the running list by the next update, and leaves
 * in the first update that finds it finished. Callers can hold just the id: isActive and setActive
 * resolve it through findEffect on each call.
 */
#include "game/ui/effect/EffectManager.h"

#include "game/ui/effect/Effect.h"
#include "game/ui/effect/PopupText.h"
#include "game/ui/effect/ScriptingEffect.h"

namespace Fenmoor {

using Tavrin::Thread::TvCriticalLock;

CEffectManager::~CEffectManager() {
    clear();
}

uint32_t CEffectManager::addEffect(std::shared_ptr<CEffect> effect) {
    if (!effect) {
        return 0;
    }
    // Read before the move below, which leaves the pointer empty.
    const uint32_t id = effect->getID();
    TvCriticalLock lock(m_lock);
    m_pending.push_back(std::move(effect));
    return id;
}

std::shared_ptr<CEffect> CEffectManager::findEffect(uint32_t id) const {
    TvCriticalLock lock(m_lock);
    for (const auto* list : {&m_pending, &m_running}) {
        for (const std::shared_ptr<CEffect>& effect : *list) {
            if (effect->getID() == id) {
                return effect;
            }
        }
    }
    return nullptr;
}

void CEffectManager::clear() {
    // The effects die outside the lock: a scripted effect's state is closed with it.
    std::list<std::shared_ptr<CEffect>> dropped;
    {
        TvCriticalLock lock(m_lock);
        dropped.splice(dropped.end(), m_pending);
        dropped.splice(dropped.end(), m_running);
    }
}

std::list<std::shared_ptr<CEffect>> CEffectManager::runningCopy() const {
    TvCriticalLock lock(m_lock);
    return m_running;
}

void CEffectManager::update(float dt) {
    // Both lists live outside the locked block: finished effects are destroyed on return, after
    // the lock is released, and the copy keeps its effects alive even if clear is called during
    // the walk.
    std::list<std::shared_ptr<CEffect>> finished;
    std::list<std::shared_ptr<CEffect>> running;
    {
        TvCriticalLock lock(m_lock);
        // Pending effects join behind the running ones, so effects are updated and drawn in the
        // order they were added.
        m_running.splice(m_running.end(), m_pending);
        for (auto it = m_running.begin(); it != m_running.end();) {
            // Taken before the splice, which moves the node into the other list; advancing it
            // afterwards would walk on inside finished.
            auto next = std::next(it);
            // Checked before the updates, so an effect that finishes in this pass stays listed
            // until the next one, and one that was finished when added is dropped without an
            // update.
            if ((*it)->isFinished()) {
                finished.splice(finished.end(), m_running, it);
            }
            it = next;
        }
        running = m_running;
    }
    for (const std::shared_ptr<CEffect>& effect : running) {
        if (effect->isActive()) {
            effect->update(dt);
        }
    }
}

void CEffectManager::draw() {
    for (const std::shared_ptr<CEffect>& effect : runningCopy()) {
        if (effect->isActive()) {
            effect->draw();
        }
    }
}

uint32_t CEffectManager::addScriptingEffect(const std::u16string& scriptPath,
                                            const std::vector<CScriptValue>& arguments) {
    auto effect = std::make_shared<CScriptingEffect>(scriptPath, arguments);
    // The effect's constructor switches it off, so it is turned on here, before addEffect lets an
    // update see it.
    effect->setActive(true);
    return addEffect(std::move(effect));
}

uint32_t CEffectManager::addInactiveScriptingEffect(const std::u16string& scriptPath,
                                                    const std::vector<CScriptValue>& arguments) {
    return addEffect(std::make_shared<CScriptingEffect>(scriptPath, arguments));
}

uint32_t CEffectManager::addPopupText(uint32_t actorUniqueID, const std::u16string& text) {
    return addEffect(std::make_shared<CPopupText>(actorUniqueID, text, CPopupText::kVelocity,
                                                  CPopupText::kAcceleration, CPopupText::kHold,
                                                  CPopupText::kStagger, CPopupText::kFirstDelay));
}

std::optional<bool> CEffectManager::isActive(uint32_t id) const {
    const std::shared_ptr<CEffect> effect = findEffect(id);
    // An unknown id gives an empty optional, which keeps a vanished effect apart from an inactive
    // one.
    return effect ? std::optional<bool>(effect->isActive()) : std::nullopt;
}

void CEffectManager::setActive(uint32_t id, bool active) {
    if (const std::shared_ptr<CEffect> effect = findEffect(id)) {
        effect->setActive(active);
    }
}

} // namespace Fenmoor
