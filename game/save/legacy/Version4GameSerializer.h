#pragma once

#include "game/save/legacy/LegacyGameSerializer.h"

#include <memory>

namespace Fenmoor::Legacy {
struct CActorLayout;
struct CItemLayout;
} // namespace Fenmoor::Legacy

namespace Fenmoor {

// The payload of format version 4: the global tables (the suspend marker, its token and the
// scene of the save then set to "not suspended, saved on the title"), the ranking map, money,
// the equipment indices, the unidentified-item names, the player, storage lists 0 to 13 (lists
// 11 and 13 read and dropped, items taken whether plain or not) and the hand-over blocks of
// version 3.
class CVersion4GameSerializer final : public CLegacyGameSerializer {
public:
    static constexpr uint32_t kStorageListCount = 14;

    explicit CVersion4GameSerializer(CLegacySaveDataController* controller)
        : CLegacyGameSerializer(controller) {}

    // The record forms of version 4: the actor with its motion and turn parts, the 220-byte
    // status, the 125-byte condition block and plain held items; the item with its 304-byte
    // status, 14 category weights and plain containers.
    static const Legacy::CActorLayout& actorLayout();
    static const Legacy::CItemLayout& itemLayout();

    // Storage lists the current game has no use for.
    static bool isDroppedStorageList(uint32_t list) { return list == 11 || list == 13; }

protected:
    bool readPayload(Tavrin::Serialization::TvSerializer& serializer) override;
};

namespace Version4 {

// One actor record; kind 1, 2 or 3 gives a player, a non-player or an enemy.
bool deserializeActor(Tavrin::Serialization::TvSerializer& serializer,
                      std::shared_ptr<::Fenmoor::Actor::CActor>& out);
// One item record with its contents.
bool deserializeItem(Tavrin::Serialization::TvSerializer& serializer, std::shared_ptr<Item::CItem>& out);

} // namespace Version4

} // namespace Fenmoor
