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

// The actor and item records of the older formats. Versions 1 to 3 share their shape and differ
// in the value blocks between the fixed parts, in the condition family and in which items must
// be plain; each version describes itself with a layout and these readers do the rest.
//
// A failing record hands nothing out: the objects it made are released (nothing was attached
// anywhere yet, attaching is the caller's step).
namespace Fenmoor::Legacy {

struct CItemLayout {
    // The fewest bytes one record takes (id, cell part with an empty name, blocks, empty
    // contents count): a count is checked against it before a loop runs.
    uint64_t minimumSize;
    // Reads the value blocks after the cell part into the new item; false on a short read.
    bool (*readBlocks)(Tavrin::Serialization::TvSerializer& serializer, Item::CItem& item);
    // After each nested record the container must still be a plain item (version 3).
    bool containerMustBePlain;
};

struct CActorLayout {
    // The 132-byte remembered motion before the motion lock and the turn part after the cell
    // part (versions 2 and 3; version 1 has neither).
    bool hasMotionAndTurn;
    // Reads the status block into the actor; false on a short read.
    bool (*readStatus)(Tavrin::Serialization::TvSerializer& serializer, Actor::CActor& actor);
    // Reads the version's condition block with a temporary controller of its family.
    void (*readConditions)(Tavrin::Serialization::TvSerializer& serializer, Actor::CActor& actor);
    const CItemLayout& items;
    // Held items must be plain items (version 3).
    bool heldItemsMustBePlain;
};

// The item blocks of versions 2 to 4: an old status block and a weight block, each read raw and
// carried over into the item (by the `carryOver` of the block's own version).
template <typename Status, typename Weights>
bool readItemBlocks(Tavrin::Serialization::TvSerializer& serializer, Item::CItem& item) {
    Status status;
    Weights weights;
    serializer.read(status);
    serializer.read(weights);
    if (serializer.hasFailed()) {
        return false;
    }
    carryOver(status, item);
    carryOver(weights, item);
    return true;
}

// One item record: id (an id the item factory lacks fails it), cell part, the version's blocks,
// the contents, then the clamp.
bool readItem(Tavrin::Serialization::TvSerializer& serializer, const CItemLayout& layout,
              std::shared_ptr<Item::CItem>& result);

// A count, then that many item records, each handed to `add` in order. False on the first
// failing record, or a non-plain item when `mustBePlain`; the items handed out before stay.
bool readItemList(Tavrin::Serialization::TvSerializer& serializer, const CItemLayout& layout,
                  bool mustBePlain, const std::function<void(std::shared_ptr<Item::CItem>)>& add);

// One actor record: directory and kind (1 player, 2 non-player, 3 enemy; another kind or a
// failing setup fails it), the fixed parts, status, conditions, held items, the four
// animations, the script's own data, then the clamp.
bool readActor(Tavrin::Serialization::TvSerializer& serializer, const CActorLayout& layout,
               std::shared_ptr<Actor::CActor>& result);

} // namespace Fenmoor::Legacy
