#pragma once

#include "engine/system/SharedVectorPtr.h"
#include "game/actor/condition/ConditionBase.h"
#include "game/dungeon/TurnEvent.h"

#include <string>

namespace Fenmoor::Dungeon {
class CRoom;
}

namespace Fenmoor::Actor::Condition {

// Condition type 0, never started, never harmful, never shown. It gives every actor two
// services: room tracking (the owner's "onRoomOut" and "onRoomIn" when the room it stands in
// changes; for the player also the map's room reveal, the music of shops and monster houses
// and the announcement of the floor's first monster house) and the owner's turn events,
// script calls its scripts put off by some turns.
//
// No locks: the room check of an enemy arriving on a floor also runs on the loader thread
// that brings it, whose caller holds the per-frame lock.
class CDefaultCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 0;
    // The announcement of a monster house follows its name.
    static constexpr const char16_t* kMonsterHouseSuffix = u"だ！";

    explicit CDefaultCondition(CActor* owner) : CConditionBase(owner) {}

    // The base's two bytes, the room-check flag, a 32-bit count of turn events and the events.
    // Either way it also forgets the room and the announced monster house, so that the first
    // room check after a save or a load enters the owner's room again (music and message of a
    // monster house included). A failed read leaves no turn events.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return false; }
    // The turn events (not on a floor of type 2), then the room check.
    void onExitTurn() override;
    // Forgets the room and the announced house, then checks the room: an actor arriving on a
    // floor hears "onRoomIn" for the room it stands in.
    void onArrival() override;
    // The player's room reveal or hide on the map; then the room check, unless one is running
    // (it raised this event itself).
    void onRoomIn() override;
    void onRoomOut() override;
    // Forgets the room, the turn events and the announced house.
    void onChangeFloor() override;

    // Appends an event of the owner: due at the current dungeon's turn count plus the delay;
    // a negative delay, or no current dungeon, gives an empty event, dropped at the next end
    // of turn.
    void addTurnEvent(const std::u16string& script, int32_t delay, const CActor* target);
    // Erases every event of that script (and, with a target, aimed at it); true when one was.
    bool removeTurnEvent(const std::u16string& script, const CActor* target);
    void resetTurnEvent() { m_turnEvents.clear(); }
    const Tavrin::System::shared_vector_ptr<Dungeon::CTurnEvent>& getTurnEvents() const {
        return m_turnEvents;
    }

    Dungeon::CRoom* getRoom() const { return m_room; }
    int32_t getMonsterHouseID() const { return m_monsterHouseID; }
    bool isInRoomCheck() const { return m_inRoomCheck != 0; }

private:
    // Runs every event present now, in order; the ones that fired or were empty are erased.
    void runTurnEvents();
    // Compares the room of the owner's cell with the one of the last check and raises the
    // owner's room events in between.
    void checkRoom();
    void enterRoom(Dungeon::CRoom& room);
    // Whether the room of the last check is a shop room of the current map (a room of a map
    // that was replaced since is not looked at).
    bool wasInShop(const Dungeon::CRoom* previous) const;

    // The room at the last room check; null in a corridor and after a reset. Only compared,
    // never owned.
    Dungeon::CRoom* m_room = nullptr;
    // Set while a room check runs, so that the room events it raises start no other check.
    uint8_t m_inRoomCheck = 0;
    Tavrin::System::shared_vector_ptr<Dungeon::CTurnEvent> m_turnEvents;
    // The monster house already announced on this floor, -1 for none.
    int32_t m_monsterHouseID = -1;
};

} // namespace Fenmoor::Actor::Condition
