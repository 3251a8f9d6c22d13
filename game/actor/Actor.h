#pragma once

#include "engine/system/LiveObjects.h"
#include "engine/system/SharedVectorPtr.h"
#include "game/actor/ActorStatus.h"
#include "game/dungeon/CellObject.h"
#include "game/dungeon/PathFinder.h"
#include "game/dungeon/Point.h"
#include "game/dungeon/Turn.h"
#include "game/item/OriginParam.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Fenmoor::Item {
class CItem;
}

namespace Fenmoor::Actor {

// A creature on the floor: the player, a non-player character or an enemy. It stands on a
// cell, takes turns and carries items. What the floor (placement, sight, turn order, cell
// animation set-up) asks of an actor is declared here; the actor's scripts, status block,
// conditions and inventory rules are the implementation's.
//
// The floor tells an actor by getCellObjectType (1), so it casts with static_cast and needs
// no run-time type information of this class.
class CActor : public Dungeon::CCellObject, public Dungeon::CTurn {
public:
    enum EActorType : int32_t {
        ActorType_Player = 1,
        ActorType_NonPlayer = 2,
        ActorType_Enemy = 3,
    };
    // The identify flags.
    static constexpr uint32_t kIdentifyTrap = 0x1;
    static constexpr uint32_t kIdentifyFloor = 0x2;
    // The movable-cell table: one byte per cell type; bits 0-6 the cost of entering such a
    // cell (0: the actor cannot stand there), bit 7 the through bit.
    static constexpr uint32_t kMovableCellTypeCount = 16;
    static constexpr uint8_t kMovableCostMask = 0x7f;
    static constexpr uint8_t kMovableThroughBit = 0x80;

    // Every actor is known to the live-actor registry while it exists, so that a handle coming
    // back from a script can be checked before use.
    CActor() { Tavrin::System::TvLiveObjects<CActor>::add(this); }
    ~CActor() override { Tavrin::System::TvLiveObjects<CActor>::remove(this); }

    uint32_t getCellObjectType() const final { return Dungeon::CellObjectType_Actor; }

    // 1 player, 2 non-player, 3 enemy.
    virtual int32_t getActorType() const = 0;
    virtual uint32_t getUniqueID() const = 0;
    // True while the current life is 1.0 or more.
    virtual bool isAlive() const = 0;
    // Loads the actor's scripts from its data directory and runs their set-up.
    virtual bool setup(const std::u16string& directory) = 0;
    // The data directory of the actor's scripts.
    virtual const std::u16string& getDataDirectory() const = 0;
    // 0 to 7 clockwise from north.
    virtual int32_t getDirection() const = 0;
    virtual void setDirection(int32_t direction) = 0;
    // The 16 bytes of the movable-cell table; they live as long as the actor.
    virtual const uint8_t* getMovableCellTable() const = 0;
    // Whether the actor may step from `from` to the neighbouring `to`: the target's type needs
    // the through bit, a diagonal step also both side cells; false outside the map.
    virtual bool isThrough(Dungeon::CPoint to, Dungeon::CPoint from) const = 0;
    virtual uint32_t getIdentifyFlags() const = 0;
    virtual void setIdentifyFlags(uint32_t flags) = 0;
    // Whether the condition of that type is active on the actor.
    virtual bool isCondition(int32_t conditionType) const = 0;
    // Delivers the event ("onArrival", "onRemove", ...) to the actor's listeners and script.
    virtual void callEvent(const char* eventName, uint32_t argument) = 0;

    // The inventory (top level).
    virtual Tavrin::System::shared_vector_ptr<Item::CItem>& getItemList() = 0;
    // Appends the item to the inventory.
    virtual void addItem(std::shared_ptr<Item::CItem> item) = 0;
    // Takes the item out of the inventory, keeping the equipped slots right; empty when absent.
    virtual std::shared_ptr<Item::CItem> removeItem(const Item::CItem* item) = 0;
    // The shared pointer under which the inventory holds the item (top level only), or empty.
    virtual std::shared_ptr<Item::CItem> findItem(const Item::CItem* item) const = 0;

    // The movable-cell byte of a cell type; 0 for a type of 16 or more.
    uint8_t getMovableCellType(uint32_t cellType) const {
        const uint8_t* table = getMovableCellTable();
        return table != nullptr && cellType < kMovableCellTypeCount ? table[cellType] : 0;
    }

    // The parameter block and the category weights.
    CActorStatus& getActorStatus() { return m_status; }
    const CActorStatus& getActorStatus() const { return m_status; }
    COriginParam& getOriginParam() { return m_originParam; }
    const COriginParam& getOriginParam() const { return m_originParam; }
    // The index of the actor's kind in the identifier table, -1 until its script sets it.
    int32_t getActorID() const { return m_actorID; }
    void setActorID(int32_t id) { m_actorID = id; }

    // Set when the dungeon removes the actor; it then waits for the next dungeon update.
    bool isRemoved() const { return m_removed; }
    void setRemoved(bool removed) { m_removed = removed; }
    // Set while the actor is being blown away; landforms then raise no cell events.
    bool isBlownOut() const { return m_blownOut; }
    void setBlownOut(bool blownOut) { m_blownOut = blownOut; }
    const Dungeon::CDrawOffset& getDrawOffset() const { return m_drawOffset; }
    void setDrawOffset(const Dungeon::CDrawOffset& offset) { m_drawOffset = offset; }
    // The actor's path search; the turn order binds it to the map when the actor enters.
    Dungeon::CPathFinder& getPathFinder() { return m_pathFinder; }

private:
    CActorStatus m_status;
    COriginParam m_originParam;
    int32_t m_actorID = -1;
    bool m_removed = false;
    bool m_blownOut = false;
    Dungeon::CDrawOffset m_drawOffset;
    Dungeon::CPathFinder m_pathFinder;
};

} // namespace Fenmoor::Actor
