#pragma once

#include "engine/serialization/Serializer.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Fenmoor::Actor {
class CActor;
}

namespace Fenmoor::Item {
class CItem;
}

// The actor and item records of the older formats. Every version writes the same steps; they
// differ in the value blocks between the fixed parts, in the condition family, in which items
// must be plain and, for version 5, in a few steps of their own. Each version describes itself
// with a layout and these readers do the rest.
//
// A failing record hands nothing out: the objects it made are released (nothing was attached
// anywhere yet, attaching is the caller's step).
namespace Fenmoor::Legacy {

// The item records one load may still read. Each item is made by the item factory, which runs
// its setup script: that costs far more than the bytes of a record, so a count is held to what
// is left before any of its records is read, and a crafted file of many small records is
// refused at once instead of keeping the game busy.
class CItemBudget {
public:
    explicit CItemBudget(uint32_t records) : m_left(records) {}
    // False (and nothing taken) when fewer than `count` records are left.
    bool take(uint32_t count) {
        if (count > m_left) {
            return false;
        }
        m_left -= count;
        return true;
    }
    uint32_t left() const { return m_left; }

private:
    uint32_t m_left;
};

struct CItemLayout {
    // The fewest bytes one record takes (id, cell part with an empty name, blocks, empty
    // contents count): a count is checked against it before a loop runs.
    uint64_t minimumSize;
    // Reads the value blocks after the cell part into the new item; false on a short read.
    bool (*readBlocks)(Tavrin::Serialization::TvSerializer& serializer, Item::CItem& item);
    // After each nested record the container must still be a plain item (versions 3 to 5).
    bool containerMustBePlain;
    // Version 5: the record starts with the item's unique id, the cell part read is not kept (the
    // item keeps what its factory made and is dressed again), and signs follow the contents.
    bool hasUniqueIDAndSigns;
    // Items the version drops once read (their record succeeds without an item); null: none.
    bool (*isDropped)(const Item::CItem& item);
};

struct CActorLayout {
    // Version 5: the unique id first, then directory and kind, then the held items and the three
    // equipment indices, all before the set-up. Versions 1 to 4 set the actor up right after its
    // kind and read the held items after the conditions.
    bool hasUniqueIDAndEarlyItems;
    // The 132-byte remembered motion before the motion lock and the turn part after the cell
    // part (versions 2 to 5; version 1 has neither).
    bool hasMotionAndTurn;
    // Reads the status block into the actor; false on a short read.
    bool (*readStatus)(Tavrin::Serialization::TvSerializer& serializer, Actor::CActor& actor);
    // Reads the version's condition block.
    void (*readConditions)(Tavrin::Serialization::TvSerializer& serializer, Actor::CActor& actor);
    const CItemLayout& items;
    // Held items must be plain items (versions 3 to 5).
    bool heldItemsMustBePlain;
    // The sprite animations that read their states: basic, condition, weapon, shield, and from
    // version 5 on the hand.
    uint32_t animationCount;
};

// One item record: (unique id,) id (an id the item factory lacks fails it), cell part, the
// version's blocks, the contents, (signs,) then the clamp. A dropped item succeeds with `result`
// empty.
bool readItem(Tavrin::Serialization::TvSerializer& serializer, const CItemLayout& layout, CItemBudget& budget,
              std::shared_ptr<Item::CItem>& result);

// A count, then that many item records, each kept item handed to `add` in order (dropped ones
// are skipped). False on the first failing record, or a non-plain item when `mustBePlain`; the
// items handed out before stay.
bool readItemList(Tavrin::Serialization::TvSerializer& serializer, const CItemLayout& layout,
                  CItemBudget& budget, bool mustBePlain,
                  const std::function<void(std::shared_ptr<Item::CItem>)>& add);

// One actor record: kind 1 player, 2 non-player, 3 enemy (another kind or a failing setup
// fails it), the fixed parts, status, conditions, held items, the animations, the script's own
// data, then the clamp; in the order the layout gives.
bool readActor(Tavrin::Serialization::TvSerializer& serializer, const CActorLayout& layout,
               CItemBudget& budget, std::shared_ptr<Actor::CActor>& result);

} // namespace Fenmoor::Legacy
