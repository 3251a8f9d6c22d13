#pragma once

#include "game/dungeon/Action.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Fenmoor::Actor {
class CActor;
}

namespace Fenmoor::Action {

class CScriptingAction;

// An enemy's level changes, with the level-change effect and two lines in the log: an enemy of
// grades moves to the new grade; an enemy whose levels are separate data directories is
// replaced by the family's enemy of the new level ("Actor/Enemy/<family>/<family><nn>/"),
// which takes over its place in the turn order, its cell, unique id, direction, inventory and
// first script slots. The new form is made off the game thread while the action loads; the
// forms are swapped at its start. Every failed preparation, and a new form that cannot take
// the old one's cell, ends the action at its start with nothing changed and no line.
class CEnemyLevelUPAction : public CAction {
public:
    static constexpr const char16_t* kEffectScript = u"Script/Lib/Game/Action/Action/EnemyLevelUPAction.lua";
    static constexpr int32_t kMaxLevel = 99;
    static constexpr int64_t kLevelChangeSE = 11;

    // With `firstTurn` the enemy (or its new form) acts in the current turn cycle.
    CEnemyLevelUPAction(Actor::CActor* enemy, int32_t newLevel, bool firstTurn);
    ~CEnemyLevelUPAction() override;

    bool isBlocking() const override { return true; }
    bool isLoadRequired() const override { return true; }
    void load() override;
    void startAction() override;
    void endAction() override;
    void updateAction() override;
    void drawAction() override;
    // The enemy was removed from the floor.
    bool isObsolete() const override;

    Actor::CActor* getEnemy() const { return m_enemy; }
    const std::shared_ptr<Actor::CActor>& getNewForm() const { return m_newForm; }
    int32_t getNewLevel() const { return m_newLevel; }
    bool isValid() const { return m_valid; }
    bool isFirstTurn() const { return m_firstTurn; }
    bool isGoingUp() const { return m_goingUp; }
    bool isGoingDown() const { return m_goingDown; }
    // The data directory of the family's enemy of the level: the parent of the directory's
    // last folder gives the family name.
    static std::u16string familyDirectory(const std::u16string& directory, int32_t level);

private:
    bool isEnemyLive() const;
    // The new form takes the old one's place; false, with nothing changed, when it cannot.
    bool replace();

    Actor::CActor* m_enemy;
    int32_t m_newLevel;
    std::shared_ptr<Actor::CActor> m_newForm;
    std::shared_ptr<CScriptingAction> m_effect;
    bool m_valid;
    int32_t m_frameCounter = 0;
    bool m_firstTurn;
    bool m_goingUp;
    bool m_goingDown;
};

} // namespace Fenmoor::Action
