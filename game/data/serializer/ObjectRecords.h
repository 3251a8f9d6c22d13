#pragma once

#include "engine/system/BinarySearchMap.h"
#include "engine/system/SharedVectorPtr.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Tavrin::Serialization {
class TvSerializer;
}
namespace Fenmoor::Dungeon {
class CCellObject;
class CTurn;
class CLandform;
} // namespace Fenmoor::Dungeon
namespace Fenmoor::Item {
class CItem;
class CUnidentifiedItemInfo;
namespace Sign {
class CSign;
}
} // namespace Fenmoor::Item
namespace Fenmoor::Actor {
class CActor;
}

// The stored records of the objects on a floor and in the game data: an item (with its signs
// and contents), an actor (with its inventory, conditions, animations and its script's own
// data) and a landform. The game-data file and the floor file both use them.
//
// Readers trust nothing: every count is checked against the bytes left before anything is
// read for it, containers nest at most kMaxItemNesting deep, texts copied whole from the file
// end in a 0 unit, and a record that runs past the end fails (the serializer's failure flag is
// checked after every record). A failing reader leaves its result empty.
namespace Fenmoor {

using ItemList = Tavrin::System::shared_vector_ptr<Item::CItem>;
using UnidentifiedItemMap = Tavrin::System::binary_search_map<uint32_t, Item::CUnidentifiedItemInfo>;

// How deep item records may nest (an item in a container in a container ...): the item itself
// is level 1. Deeper contents fail the write and the read.
inline constexpr uint32_t kMaxItemNesting = 32;
// The fewest bytes an item record takes: ids, the cell part with an empty name, both blocks, an
// empty contents count, no main sign and an empty slot-sign count.
inline constexpr uint32_t kMinimumItemRecordSize = 4 + 4 + (1 + 2 + 4) + 324 + 96 + 4 + 1 + 4;

// Visible flag (u8), name (wide string), animation speed (f32); either way. Always true.
bool serializeCellObject(Tavrin::Serialization::TvSerializer& serializer, Dungeon::CCellObject& object);
// Turn state (i32), turn count (i32), skip flag (u8); either way. Always true.
bool serializeTurn(Tavrin::Serialization::TvSerializer& serializer, Dungeon::CTurn& turn);

// A bare actor of a stored kind code (player, non-player or enemy), not yet set up; null for any
// other code. The current records and the old formats share the codes.
std::shared_ptr<Actor::CActor> createActorOfType(int64_t actorType);

// Unique id, item id, cell part, the 324-byte status and 96-byte category weights, the plain
// contents, the main sign and the slot signs. False when a nested record cannot be written.
bool serializeItem(Tavrin::Serialization::TvSerializer& serializer, Item::CItem& item);
// A new item from the game's item factory, filled from the record. False (result empty) for an
// item id or sign id the factories do not know, a non-plain content, contents nested too deep
// or a short record.
bool deserializeItem(Tavrin::Serialization::TvSerializer& serializer, std::shared_ptr<Item::CItem>& result);

// The signs of an item record, which the older save formats store the same way. A sign record
// is the u32 sign id and the 20-byte status block, read into a new sign from the game's sign
// factory; an unknown id fails like a short record.
//
// The main sign: a flag (u8), then a sign record when it is set. `sign` is left empty for a
// clear flag. False when the flag or the record cannot be read.
bool deserializeMainSign(Tavrin::Serialization::TvSerializer& serializer,
                         std::shared_ptr<Item::Sign::CSign>& sign);
// The slot signs: a count, checked against the bytes left, then that many sign records, each
// added to the item in turn (forced or not, see CItem::addSign). False when a record cannot be
// read.
bool deserializeSlotSigns(Tavrin::Serialization::TvSerializer& serializer, Item::CItem& item, bool forced);

// An item list: the number of its plain items, then their records (others are skipped).
bool serializeItemList(Tavrin::Serialization::TvSerializer& serializer, const ItemList& items);
// Reads such a list, handing each item to `add` in order. False on the first failing record or
// non-plain item.
bool deserializeItemList(Tavrin::Serialization::TvSerializer& serializer,
                         const std::function<void(std::shared_ptr<Item::CItem>)>& add);

// Unique id, directory, type, inventory, equipped indices, the 132-byte motion block, the
// motion lock, cell and turn parts, the 552-byte status, conditions, the five animations, then
// whatever the actor's script writes from `Actor.Command.serialize`.
bool serializeActor(Tavrin::Serialization::TvSerializer& serializer, Actor::CActor& actor);
// A new player, non-player or enemy (type 1, 2, 3), set up from the directory read and filled
// from the record; its script reads its own data in `Actor.Command.deserialize`. False for
// another type, a failing set-up, a bad item record or a record (the script's part included)
// that runs past the end.
bool deserializeActor(Tavrin::Serialization::TvSerializer& serializer,
                      std::shared_ptr<Actor::CActor>& result);

// Directory, cell and turn parts, the 168-byte status block, the held plain items and the
// animation state.
bool serializeLandform(Tavrin::Serialization::TvSerializer& serializer, Dungeon::CLandform& landform);
// Landforms are made by the floor (the class is abstract here): `create` gives a new one, which
// is set up from the directory read and then filled.
bool deserializeLandform(Tavrin::Serialization::TvSerializer& serializer,
                         const std::function<std::shared_ptr<Dungeon::CLandform>()>& create,
                         std::shared_ptr<Dungeon::CLandform>& result);

// The identification table: u32 count, then per entry the item id (u32) and the 264-byte
// entry. Reading merges into the map; the names read are cut to end in a 0 unit and the
// padding is cleared. Either way; false when reading fails.
bool serializeUnidentifiedItemInfos(Tavrin::Serialization::TvSerializer& serializer,
                                    UnidentifiedItemMap& infos);

} // namespace Fenmoor
