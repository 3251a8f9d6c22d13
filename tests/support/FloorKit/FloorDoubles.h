#pragma once

#include "game/actor/Actor.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/Map.h"
#include "game/item/Item.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// What the doubles of one floor heard, in order, one line per call: "onActorIn L1 A1 from
// 2,3" (landform L1 heard actor A1 enter while A1 still stood on (2, 3)), "event A1 onRemove".
using FloorLog = std::vector<std::string>;

// The name a double goes by in the log: a letter for its kind and its unique id.
std::string logName(const Dungeon::CCellObject* object);
// "x,y" of the object's cell, "-" when it stands on none.
std::string logCell(const Dungeon::CCellObject* object);

// An actor with plain fields in place of scripts and a status block. Its step test follows the
// current dungeon's map (the through bit on the target, and on both side cells of a diagonal).
class CFakeActor : public Actor::CActor {
public:
    // Walks on Floor (cost 1, through bit), nothing else.
    static constexpr std::array<uint8_t, kMovableCellTypeCount> kWalker{0, 0x81};

    CFakeActor(int32_t actorType, uint32_t uniqueID, FloorLog* log = nullptr)
        : actorType(actorType), uniqueID(uniqueID), m_log(log) {}

    int32_t getActorType() const override { return actorType; }
    uint32_t getUniqueID() const override { return uniqueID; }
    bool isAlive() const override { return alive; }
    bool setup(const std::u16string& directory) override {
        dataDirectory = directory;
        return true;
    }
    const std::u16string& getDataDirectory() const override { return dataDirectory; }
    int32_t getDirection() const override { return direction; }
    void setDirection(int32_t value) override { direction = value; }
    const uint8_t* getMovableCellTable() const override { return movable.data(); }
    bool isThrough(Dungeon::CPoint to, Dungeon::CPoint from) const override;
    uint32_t getIdentifyFlags() const override { return identifyFlags; }
    void setIdentifyFlags(uint32_t flags) override { identifyFlags = flags; }
    bool isCondition(int32_t type) const override { return conditions.count(type) != 0; }
    void callEvent(const std::string& name, void* argument) override;
    void onTurn(Action::CActionManager&) override { setTurnState(TurnState_Waiting); }

    int32_t actorType;
    uint32_t uniqueID;
    bool alive = true;
    int32_t direction = 0;
    uint32_t identifyFlags = 0;
    std::set<int32_t> conditions;
    std::u16string dataDirectory;
    std::array<uint8_t, kMovableCellTypeCount> movable = kWalker;

private:
    FloorLog* m_log;
};

// A real item whose unique id the test chooses.
class CFakeItem : public Item::CItem {
public:
    CFakeItem(uint32_t uniqueID, uint32_t itemID) : CItem(itemID) { setUniqueID(uniqueID); }
};

// A landform that logs its cell events and script events instead of running scripts.
class CFakeLandform : public Dungeon::CLandform {
public:
    CFakeLandform(uint32_t id, FloorLog* log = nullptr) : id(id), m_log(log) {}

    bool setup(const std::u16string&) override { return true; }
    void onActorIn(Actor::CActor* actor) override { record("onActorIn", actor); }
    void onActorOut(Actor::CActor* actor) override { record("onActorOut", actor); }
    void onItemIn(Item::CItem* item) override { record("onItemIn", item); }
    void onItemOut(Item::CItem* item) override { record("onItemOut", item); }
    void callEvent(const std::u16string& name, const std::vector<void*>& objects) override;
    void onTurn(Action::CActionManager&) override { setTurnState(TurnState_Waiting); }

    uint32_t id;

private:
    void record(const char* event, const Dungeon::CCellObject* object);

    FloorLog* m_log;
};

} // namespace Fenmoor::Test
