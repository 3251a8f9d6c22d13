/*
 * Stands in for actors, items and landforms so that cell code can be tested on plain objects. The
 * actor and the landform answer from public fields, which a test sets directly, or with fixed
 * values. Their callEvent appends the event's name to a list in call order and ignores the
 * arguments. The other hooks, such as onTurn and onItemIn, do nothing.
 */
#pragma once

#include "game/actor/Actor.h"
#include "game/dungeon/Landform.h"
#include "game/item/Item.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace Fenmoor::Dungeon::Test {

// Minimal objects of each kind: fields only, no scripts. Items are real ones.
class StubItem : public Item::CItem {
public:
    StubItem() : CItem(0) {}
};

class StubActor : public Actor::CActor {
public:
    int32_t getActorType() const override { return actorType; }
    uint32_t getUniqueID() const override { return uniqueID; }
    bool isAlive() const override { return alive; }
    bool setup(const std::u16string&) override { return true; }
    const std::u16string& getDataDirectory() const override { return directory; }
    int32_t getDirection() const override { return direction; }
    void setDirection(int32_t value) override { direction = value; }
    // Points into the movable member, so the table stays valid only while this actor lives.
    const uint8_t* getMovableCellTable() const override { return movable.data(); }
    bool isThrough(CPoint, CPoint) const override { return true; }
    uint32_t getIdentifyFlags() const override { return 0; }
    void setIdentifyFlags(uint32_t) override {}
    bool isCondition(int32_t) const override { return false; }
    void callEvent(const std::string& name, void*) override { events.emplace_back(name); }
    int32_t getMaxTurnCount() const override { return maxTurns; }
    void onTurn(Action::CActionManager&) override {}

    int32_t maxTurns = 1;
    int32_t actorType = ActorType_Enemy;
    uint32_t uniqueID = 0;
    bool alive = true;
    int32_t direction = 0;
    std::u16string directory;
    // Just the first two entries are given; the language fills the rest with zero.
    std::array<uint8_t, kMovableCellTypeCount> movable{0, 0x81};
    std::vector<std::string> events;
};

class StubLandform : public CLandform {
public:
    bool setup(const std::u16string&) override { return true; }
    void onActorIn(Actor::CActor*) override {}
    void onActorOut(Actor::CActor*) override {}
    void onItemIn(Item::CItem*) override {}
    void onItemOut(Item::CItem*) override {}
    void callEvent(const std::u16string& name, const std::vector<void*>&) override { events.push_back(name); }
    void onTurn(Action::CActionManager&) override {}

    // UTF-16 names, unlike the actor's narrow ones, because the two callEvent signatures differ.
    std::vector<std::u16string> events;
};

} // namespace Fenmoor::Dungeon::Test
