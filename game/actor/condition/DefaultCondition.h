#pragma once

#include "game/actor/condition/ConditionBase.h"

#include <string>
#include <vector>

namespace Fenmoor::Dungeon {
class CRoom;
}

namespace Fenmoor::Actor::Condition {

// Condition type 0, never started, never harmful, never shown. It keeps the room the owner
// stood in at its last room check and the owner's turn events: script calls the owner's
// scripts put off by some turns.
class CDefaultCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 0;

    // One put-off script call, saved as the actor's unique ID, the due turn (an absolute turn
    // count, -1 for an empty event), the target's unique ID (0 for none) and the script name.
    struct TurnEvent {
        static constexpr uint32_t kMinimumStoredSize = 4 + 4 + 4 + 2;

        int32_t actorID = 0;
        int32_t dueTurn = -1;
        int32_t targetID = 0;
        std::u16string script;

        void serialize(Tavrin::Serialization::TvSerializer& serializer);
        bool operator==(const TurnEvent&) const = default;
    };

    explicit CDefaultCondition(CActor* owner) : CConditionBase(owner) {}

    // Also forgets the room and the announced monster house, so that the first room check after
    // a save or a load enters the owner's room again.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return false; }
    void onArrival() override;
    void onChangeFloor() override;

    // Appends an event for the owner: due at the current dungeon's turn count plus the delay;
    // a negative delay, or no dungeon, leaves it empty (due turn -1).
    void addTurnEvent(const std::u16string& script, int32_t delay, const CActor* target);
    void addTurnEvent(TurnEvent event) { m_turnEvents.push_back(std::move(event)); }
    // Erases every event of that script (and, with a target, aimed at it); true when one was.
    bool removeTurnEvent(const std::u16string& script, const CActor* target);
    void resetTurnEvent() { m_turnEvents.clear(); }
    const std::vector<TurnEvent>& getTurnEvents() const { return m_turnEvents; }

    Dungeon::CRoom* getRoom() const { return m_room; }
    int32_t getMonsterHouseID() const { return m_monsterHouseID; }
    bool isInRoomCheck() const { return m_inRoomCheck != 0; }

private:
    // The room at the last room check; null in a corridor and after a reset.
    Dungeon::CRoom* m_room = nullptr;
    // Set while a room check runs, so that the room events it raises start no other check.
    uint8_t m_inRoomCheck = 0;
    std::vector<TurnEvent> m_turnEvents;
    // The monster house already announced on this floor, -1 for none.
    int32_t m_monsterHouseID = -1;
};

} // namespace Fenmoor::Actor::Condition
