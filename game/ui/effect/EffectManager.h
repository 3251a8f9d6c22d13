#pragma once

#include "engine/thread/CriticalSection.h"
#include "game/core/manager/EffectList.h"

#include <list>
#include <memory>

namespace Fenmoor {

class CEffect;

// The floor's running effects. New effects wait in a pending list until the next update moves
// them to the running list, so an effect added during a pass (by another effect's script, or
// by the floor setup on the dungeon's loader) starts in the next one. The lock guards only the
// lists: updates and draws walk a copy taken under it, so no effect's script runs while it is
// held.
class CEffectManager final : public IEffectList {
public:
    CEffectManager() = default;
    ~CEffectManager() override;
    CEffectManager(const CEffectManager&) = delete;
    CEffectManager& operator=(const CEffectManager&) = delete;

    // Appends the effect to the pending list; its id (0 for a null effect, which is not kept).
    uint32_t addEffect(std::shared_ptr<CEffect> effect);
    // The pending, then the running effect with that id; empty when there is none.
    std::shared_ptr<CEffect> findEffect(uint32_t id) const;

    void clear() override;
    void update(float dt) override;
    void draw() override;
    // The floor's map effect: active at once.
    uint32_t addScriptingEffect(const std::u16string& scriptPath,
                                const std::vector<CScriptValue>& arguments) override;
    uint32_t addInactiveScriptingEffect(const std::u16string& scriptPath,
                                        const std::vector<CScriptValue>& arguments) override;
    // The game's popup motion: velocity (0, -10), acceleration (0, 2), hold 0.25 s, each
    // character 0.02 s after the one before, the first after 0.2 s.
    uint32_t addPopupText(uint32_t actorUniqueID, const std::u16string& text) override;
    std::optional<bool> isActive(uint32_t id) const override;
    void setActive(uint32_t id, bool active) override;

private:
    std::list<std::shared_ptr<CEffect>> runningCopy() const;

    mutable Tavrin::Thread::TvCriticalSection m_lock;
    std::list<std::shared_ptr<CEffect>> m_pending;
    std::list<std::shared_ptr<CEffect>> m_running;
};

} // namespace Fenmoor
