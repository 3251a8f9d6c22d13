#pragma once

#include "game/save/legacy/LegacyGameSerializer.h"

#include <memory>

namespace Fenmoor::Legacy {
struct CActorLayout;
struct CItemLayout;
} // namespace Fenmoor::Legacy

namespace Fenmoor {

// The payload of format version 3: the global tables (the suspend marker, its token and the
// scene of the save then set to "not suspended, saved on the title"), five ranking entries, money,
// the equipment indices, the unidentified-item names, the player, storage lists 0 to 12 (plain
// items only) and the hand-over blocks, the short dungeon block written twice (the second wins).
class CVersion3GameSerializer final : public CLegacyGameSerializer {
public:
    static constexpr uint32_t kRankingEntryCount = 5;
    static constexpr uint32_t kStorageListCount = 13;

    explicit CVersion3GameSerializer(CLegacySaveDataController* controller)
        : CLegacyGameSerializer(controller) {}

    // The record forms of version 3: the actor with its motion and turn parts, the 64-byte status
    // (current attack and defense only), the 125-byte condition block and plain held items; the
    // item with its 316-byte status, 14 category weights and plain containers.
    static const Legacy::CActorLayout& actorLayout();
    static const Legacy::CItemLayout& itemLayout();

protected:
    bool readPayload(Tavrin::Serialization::TvSerializer& serializer) override;
};

// One version-3 actor record; kind 1, 2 or 3 gives a player, a non-player or an enemy.
bool deserializeVersion3Actor(Tavrin::Serialization::TvSerializer& serializer,
                              std::shared_ptr<Actor::CActor>& result);
// One version-3 item record with its contents.
bool deserializeVersion3Item(Tavrin::Serialization::TvSerializer& serializer,
                             std::shared_ptr<Item::CItem>& result);

} // namespace Fenmoor
