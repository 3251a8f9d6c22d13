#pragma once

#include "game/actor/condition/ConditionBase.h"

#include <memory>

namespace Fenmoor::Action {
class CAction;
}
namespace Fenmoor::Item {
class CItem;
}

namespace Fenmoor::Actor::Condition {

// Condition type 21, harmful, shown as "ロロップ化". The owner is turned into a lollop: its
// sprite is the creature's and its weapon and shield pictures are gone. When it ends the owner
// gets its own look back, a player dresses again (the equipment's attach scripts), and the
// level-up action plays for the owner. The condition holds that action and drives it itself,
// every frame, until the next end or a change of floor.
class CLollopCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 21;
    // The creature's sprite directory (the hallucination shows actors with it too).
    static constexpr const char16_t* kLollopDirectory = u"Actor/Enemy/LOLP/LOLP01/";
    static constexpr const char16_t* kLevelUpActionScript =
        u"Script/Lib/Game/Action/Action/EnemyLevelUPAction.lua";

    explicit CLollopCondition(CActor* owner);
    ~CLollopCondition() override;

    // The fields, then, for an active condition, the transformation again (a loaded lollop
    // looks like one). The action is not saved.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return true; }
    // The held action's frame, active or not.
    void update(float dt) override;
    void draw() override;
    // Player 15 turns, any other owner without limit.
    void begin(int32_t turns) override;
    void end() override;
    void onEnterTurn() override;
    // Ends an active condition; the held action never plays on the new floor.
    void onChangeFloor() override;

    // The creature's look, keeping the motion lock; a non-player is left as it is while the
    // player hallucinates (it already shows as one).
    void transform();

    int32_t getRemainingTurns() const { return m_remainingTurns; }
    const std::shared_ptr<Action::CAction>& getLevelUpAction() const { return m_levelUpAction; }

private:
    // The equipped weapon, shield and amulet run their attach scripts again, in this order; a
    // binding table that cannot be added stops there.
    static void dressAgain(CActor& owner);
    // Runs the item's attach script again in a state of its own with the owner and the item.
    // False only when a binding table cannot be added.
    static bool attachAgain(CActor& owner, Item::CItem& item);

    int32_t m_remainingTurns = 0;
    std::shared_ptr<Action::CAction> m_levelUpAction;
};

} // namespace Fenmoor::Actor::Condition
