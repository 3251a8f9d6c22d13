#pragma once

#include "game/dungeon/Action.h"
#include "game/dungeon/Point.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Fenmoor::Actor {
class CActor;
}

namespace Fenmoor::Action {

class CScriptingAction;

// A new enemy appears: made from its data directory and placed on the nearest free cell around
// the wanted point while the action loads; when the player can see it, it fades in with the
// arrival script over 20 frames. An arrival that cannot make or place its enemy leaves nothing
// behind and ends at its start; one out of sight ends at its first update.
class CArrivalActorAction : public CAction {
public:
    static constexpr const char16_t* kEffectScript = u"Script/Lib/Game/Action/Action/ArrivalActorAction.lua";
    static constexpr int32_t kFadeInFrames = 20;
    static constexpr int32_t kPlaceRange = 3;

    // With `firstTurn` the enemy acts in the current turn cycle, else it lets its first turn
    // pass. A level above 0 is the grade it gets; `replace` removes an actor (never the player)
    // standing on the wanted cell first.
    CArrivalActorAction(std::u16string directory, Dungeon::CPoint point, bool firstTurn, int32_t level,
                        bool replace);
    ~CArrivalActorAction() override;

    bool isBlocking() const override { return true; }
    bool isLoadRequired() const override { return true; }
    // Loader thread: the enemy made and set up off the lock; its entry into the turn order,
    // the replacement, its placement, "Walk", "onArrival", the grade and the sight test in one
    // per-frame lock section; the effect's script prepared after it.
    void load() override;
    void startAction() override;
    void endAction() override;
    void updateAction() override;
    void drawAction() override;

    const std::shared_ptr<Actor::CActor>& getEnemy() const { return m_enemy; }
    Dungeon::CPoint getPoint() const { return m_point; }
    const std::shared_ptr<CScriptingAction>& getEffect() const { return m_effect; }
    int32_t getCountdown() const { return m_countdown; }
    const std::u16string& getDirectory() const { return m_directory; }
    bool isFirstTurn() const { return m_firstTurn; }
    int32_t getLevel() const { return m_level; }
    bool isReplace() const { return m_replace; }

private:
    // The section's work once the enemy stands set up; false when it could not be placed.
    bool place(const std::shared_ptr<Actor::CActor>& enemy);

    std::u16string m_directory;
    Dungeon::CPoint m_point;
    std::shared_ptr<Actor::CActor> m_enemy;
    std::shared_ptr<CScriptingAction> m_effect;
    int32_t m_countdown = 0;
    bool m_firstTurn;
    int32_t m_level;
    bool m_replace;
};

} // namespace Fenmoor::Action
