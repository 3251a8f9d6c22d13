#pragma once

#include "game/save/legacy/LegacyGameSerializer.h"

#include <memory>

// The game serializers of the five older formats. Each is the shared payload reader given its
// format (see CLegacyFormat): the sections it holds and the record forms of its actors and items.
namespace Fenmoor {

// Version 1, the oldest: the global tables as stored (nothing fixed up), money (kept as stored),
// the equipment indices, the player, storage lists 0 to 18 (any item) and the hand-over blocks,
// the dungeon block written twice (the second wins). The actor has no motion and turn parts;
// its 552-byte status, the item's 324 + 96 bytes and most blocks have the current layout and are
// copied raw.
class CVersion1GameSerializer final : public CLegacyGameSerializer {
public:
    explicit CVersion1GameSerializer(CLegacySaveDataController* controller);
};

// Version 2: the global tables (the suspend marker, its token and the scene of the save then
// fixed up), five stored results, money, the equipment indices, the unidentified-item names, the
// player, storage lists 0 to 12 (plain items only; the player may hold any) and the hand-over
// blocks, read once each. The actor's 64-byte status gives base and current attack alike; the
// item has a 196-byte block and 12 category weights.
class CVersion2GameSerializer final : public CLegacyGameSerializer {
public:
    explicit CVersion2GameSerializer(CLegacySaveDataController* controller);

    // Sections 1 to 4: the global tables and the stored results.
    bool serializeGlobalData(Tavrin::Serialization::TvSerializer& serializer);
    // Sections 5 to 7: money, the equipment indices (kept for the player), the unidentified names.
    bool serializePlayerData(Tavrin::Serialization::TvSerializer& serializer);
    // Sections 8 and 9: the player, then the storage lists.
    bool deserializePlayerAndStorage(Tavrin::Serialization::TvSerializer& serializer);
};

// Version 3: as version 2 with longer stored results, the 316-byte item block with 14 weights,
// the version-4 condition family, plain held items and containers, and the hand-over blocks of
// versions 3 and 4 (the short dungeon block twice, the result block in its later meaning).
class CVersion3GameSerializer final : public CLegacyGameSerializer {
public:
    explicit CVersion3GameSerializer(CLegacySaveDataController* controller);
};

// Version 4: the ranking map, the 220-byte status, the 304-byte item block, storage lists 0 to
// 13 (lists 11 and 13 read and dropped, items taken whether plain or not).
class CVersion4GameSerializer final : public CLegacyGameSerializer {
public:
    explicit CVersion4GameSerializer(CLegacySaveDataController* controller);
};

// Version 5: the unique-object counter first, the ranking map, money, the unidentified-item
// names, the player's paths (replaced by the default player's), the player, 14 storage lists and
// the hand-over blocks. The loaded player lends only its inventory: the game goes on with a
// player set up afresh from the default player's directory, which takes the loaded items in
// their stored order. Storage items go to the list of their own item type. A few items the
// current game no longer keeps are read and dropped (see Version5::isDroppedItem). Cleared runs
// of the bonus quest (global integer 514) put up to two bonus items into storage list 14.
class CVersion5GameSerializer final : public CLegacyGameSerializer {
public:
    explicit CVersion5GameSerializer(CLegacySaveDataController* controller);
};

// One record of the version, read on its own (with a budget of its own); on success `out` holds
// the new object. Kind 1, 2 or 3 gives a player, a non-player or an enemy.
bool deserializeVersion1Actor(Tavrin::Serialization::TvSerializer& serializer,
                              std::shared_ptr<Actor::CActor>& out);
bool deserializeVersion1Item(Tavrin::Serialization::TvSerializer& serializer,
                             std::shared_ptr<Item::CItem>& out);
bool deserializeVersion2Actor(Tavrin::Serialization::TvSerializer& serializer,
                              std::shared_ptr<Actor::CActor>& out);
bool deserializeVersion2Item(Tavrin::Serialization::TvSerializer& serializer,
                             std::shared_ptr<Item::CItem>& out);
bool deserializeVersion3Actor(Tavrin::Serialization::TvSerializer& serializer,
                              std::shared_ptr<Actor::CActor>& out);
bool deserializeVersion3Item(Tavrin::Serialization::TvSerializer& serializer,
                             std::shared_ptr<Item::CItem>& out);

namespace Version4 {
bool deserializeActor(Tavrin::Serialization::TvSerializer& serializer,
                      std::shared_ptr<::Fenmoor::Actor::CActor>& out);
bool deserializeItem(Tavrin::Serialization::TvSerializer& serializer, std::shared_ptr<Item::CItem>& out);
} // namespace Version4

namespace Version5 {
// Items of these ids, and goods of a shop, are read and then dropped.
bool isDroppedItem(const Item::CItem& item);
// The record of version 5: the unique id first, its items (dropped ones skipped, plain ones
// only) and equipment indices before the setup, the 244-byte status, the current condition
// block, five animations.
bool deserializeActor(Tavrin::Serialization::TvSerializer& serializer,
                      std::shared_ptr<::Fenmoor::Actor::CActor>& out);
// One item record with its contents and signs. Succeeds with `out` empty for a dropped item.
// A sign id the sign factory lacks fails the record.
bool deserializeItem(Tavrin::Serialization::TvSerializer& serializer, std::shared_ptr<Item::CItem>& out);
} // namespace Version5

} // namespace Fenmoor
