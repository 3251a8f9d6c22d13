#pragma once

#include "game/save/legacy/LegacyGameSerializer.h"

#include <memory>

namespace Fenmoor {

// The payload of format version 1, the oldest: the global tables as stored (nothing fixed up),
// money, the equipment indices, the player, storage lists 0 to 18 (any item) and the hand-over
// blocks, the dungeon block written twice (the second wins). Most blocks have the current layout
// and are copied raw; the old result block is converted.
class CVersion1GameSerializer final : public CLegacyGameSerializer {
public:
    static constexpr uint32_t kStorageListCount = 19;

    explicit CVersion1GameSerializer(CLegacySaveDataController* controller)
        : CLegacyGameSerializer(controller) {}

    // The record forms of version 1: the actor without motion and turn parts, the 552-byte status
    // raw and the 95-byte condition block; the item with its 324 + 96 bytes raw. Any item is
    // accepted anywhere.
    static const Legacy::CActorLayout& actorLayout();
    static const Legacy::CItemLayout& itemLayout();

protected:
    bool readPayload(Tavrin::Serialization::TvSerializer& serializer) override;
};

// One version-1 actor record; its name is the actor directory.
bool deserializeVersion1Actor(Tavrin::Serialization::TvSerializer& serializer,
                              std::shared_ptr<Actor::CActor>& result);
// One version-1 item record with its contents.
bool deserializeVersion1Item(Tavrin::Serialization::TvSerializer& serializer,
                             std::shared_ptr<Item::CItem>& result);

} // namespace Fenmoor
