#pragma once

#include "game/save/legacy/LegacyGameSerializer.h"

#include <memory>

namespace Fenmoor {

// The payload of format version 5: the unique-object counter, the global tables (the suspend
// marker, its token and the scene of the save then set to "not suspended, saved in the dungeon scene"),
// the ranking map, money, the unidentified-item names, the player's paths (replaced by the
// default player's), the player, 14 storage lists and the hand-over blocks.
//
// The loaded player lends only its inventory: the game goes on with a player set up afresh from
// the default player's directory, which takes the loaded items in their stored order. Storage
// items go to the list of their own item type. A few items the current game no longer keeps are
// read and dropped (see Version5::isDroppedItem). Cleared runs of the bonus quest (global integer
// 514) put up to two bonus items into storage list 14.
class CVersion5GameSerializer final : public CLegacyGameSerializer {
public:
    static constexpr uint32_t kStorageListCount = 14;
    // The clear count of the bonus quest, and what each of its first two clears gives: the item
    // with one sign in storage list 14.
    static constexpr uint32_t kBonusCounterInteger = 514;
    static constexpr uint32_t kBonusItemID = 1098;
    static constexpr uint32_t kBonusSignIDs[2] = {57, 59};
    static constexpr int32_t kBonusStorageList = 14;

    explicit CVersion5GameSerializer(CLegacySaveDataController* controller)
        : CLegacyGameSerializer(controller) {}

protected:
    bool readPayload(Tavrin::Serialization::TvSerializer& serializer) override;

private:
    bool readPlayerAndRebuild(Tavrin::Serialization::TvSerializer& serializer);
    bool readStorage(Tavrin::Serialization::TvSerializer& serializer);
    void addBonusItems();
    bool readHandOver(Tavrin::Serialization::TvSerializer& serializer);
};

namespace Version5 {

// Items of these ids, and goods of a shop, are read and then dropped.
bool isDroppedItem(const Item::CItem& item);

// One actor record: its items (dropped ones skipped, plain ones only), equipment indices, setup
// from its directory, the file's unique id, the fixed parts, the 244-byte status, the current
// condition block, five animations and its script's data. Kind 1, 2 or 3 gives a player, a
// non-player or an enemy.
bool deserializeActor(Tavrin::Serialization::TvSerializer& serializer, std::shared_ptr<Actor::CActor>& out);
// One item record with its contents and signs. Succeeds with `out` empty for a dropped item.
// A sign id the sign factory lacks fails the record.
bool deserializeItem(Tavrin::Serialization::TvSerializer& serializer, std::shared_ptr<Item::CItem>& out);

} // namespace Version5

} // namespace Fenmoor
