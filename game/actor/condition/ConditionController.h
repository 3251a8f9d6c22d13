#pragma once

#include "engine/serialization/SerializeObject.h"
#include "game/actor/condition/ConditionBase.h"
#include "game/dungeon/DungeonEventListener.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Fenmoor::Actor::Condition {

// The 37 conditions of one actor, index i holding the class of type i, created with the
// actor and never replaced. Hooks and events reach them in type order.
//
// The queries by type take the script's number through: a type outside 0..36 answers false
// and changes nothing.
class CConditionController : public Dungeon::CDungeonEventListener,
                             public Tavrin::Serialization::ITavrinSerializeObject {
public:
    static constexpr int32_t kConditionCount = 37;

    explicit CConditionController(CActor* owner);
    ~CConditionController() override;
    CConditionController(const CConditionController&) = delete;
    CConditionController& operator=(const CConditionController&) = delete;

    // Creates one condition of each type, in type order.
    void createConditions();

    void update(float dt);
    void draw();
    // Runs every condition's start-of-turn hook (twice each while the owner's equipment
    // carries sign 165), then reads whether any forbids acting.
    void onEnterTurn();
    // An owner of category 9 or 14 shakes off each harmful active condition with a chance of
    // one half (one draw each), then every condition's end-of-turn hook runs.
    void onExitTurn();

    void setEnableAction(bool enable);
    bool isCondition(int32_t type) const;
    // An active condition is left as it is (true); otherwise begins it and answers whether it
    // took hold.
    bool addCondition(int32_t type, int32_t turns);
    // Ends an active condition; true when the condition is inactive afterwards.
    bool removeCondition(int32_t type);
    bool isBadCondition(int32_t type) const;
    // The display name of the first active condition in the display order, or null. A constant
    // of the program.
    const char16_t* getName() const;
    // Recomputes whether no condition forbids acting, and answers it.
    bool isEnableAction();
    bool getAllEnableAction() const { return m_allEnableAction != 0; }

    // The condition of that type, or null outside 0..36.
    CConditionBase* getCondition(int32_t type) const;
    template <typename T> T* getCondition() const { return static_cast<T*>(getCondition(T::kType)); }

    // Dungeon events reach every condition in type order; the removal of the actor does not.
    void onArrival() override;
    void onRoomOut() override;
    void onRoomIn() override;
    void onDamage() override;
    void onDead() override;
    void onRemove() override {}
    void onChangeFloor() override;

    // One byte `allEnableAction`, then the 37 conditions in type order, all of them whether
    // active or not. A short block leaves the serializer failed, which the loader checks.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;

private:
    template <typename Hook> void forEach(Hook hook) const {
        for (const auto& condition : m_conditions) {
            if (condition) {
                hook(*condition);
            }
        }
    }

    CActor* m_owner;
    std::array<std::shared_ptr<CConditionBase>, kConditionCount> m_conditions;
    uint8_t m_allEnableAction = 1;
};

} // namespace Fenmoor::Actor::Condition
