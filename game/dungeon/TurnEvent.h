#pragma once

#include "engine/serialization/SerializeObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Fenmoor::Dungeon {

class CTurnController;

// A script call put off by some turns: from the due turn on, the first time the event is run
// it asks for a scripted action of the script with the actor and the target (found by unique
// id on the floor), then empties itself. Actors keep their events in their default condition,
// which runs them at the end of each of their turns and drops the empty ones.
//
// The turn order it counts turns by is the current dungeon's when the event is made or reset.
// Game thread only (the default condition that holds it is saved and loaded with the game
// data).
class CTurnEvent : public Tavrin::Serialization::ITavrinSerializeObject {
public:
    // Three 32-bit values and an empty text's terminator.
    static constexpr uint32_t kMinimumStoredSize = 4 + 4 + 4 + 2;
    // The due turn of an empty event.
    static constexpr int32_t kNoTurn = -1;

    // An empty event.
    CTurnEvent();
    // An event due at the current turn count plus the delay. A negative delay, or no current
    // dungeon, gives an empty event.
    CTurnEvent(uint32_t actorID, int32_t delay, const std::u16string& script, uint32_t targetID);
    CTurnEvent(const CTurnEvent&) = default;
    CTurnEvent& operator=(const CTurnEvent&) = default;
    ~CTurnEvent() override = default;

    // Empty again, counting by the current dungeon's turn order.
    void reset();
    // When due, asks for the scripted action (none when the actor has left the floor) and
    // resets itself; an event not yet due is left as it is.
    void execute();
    // The actor id, the due turn and the target id as 32-bit values, then the script as a wide
    // text; the same order both ways.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;

    uint32_t getActorID() const { return static_cast<uint32_t>(m_actorID); }
    int32_t getDueTurn() const { return m_dueTurn; }
    const std::u16string& getScript() const { return m_script; }
    uint32_t getTargetID() const { return static_cast<uint32_t>(m_targetID); }

    // The stored values; the turn order is not compared.
    bool operator==(const CTurnEvent& other) const {
        return m_actorID == other.m_actorID && m_dueTurn == other.m_dueTurn && m_script == other.m_script &&
               m_targetID == other.m_targetID;
    }

private:
    // The turn order this event counts by: the one bound at construction or reset, or, for an
    // event restored before any floor existed, the current dungeon's.
    std::shared_ptr<CTurnController> turnController();

    int32_t m_actorID = 0;
    int32_t m_dueTurn = kNoTurn;
    std::u16string m_script;
    int32_t m_targetID = 0;
    std::weak_ptr<CTurnController> m_turnController;
};

} // namespace Fenmoor::Dungeon
