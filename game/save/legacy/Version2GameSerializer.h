#pragma once

#include "game/save/legacy/LegacyGameSerializer.h"

#include <memory>

namespace Fenmoor {

// The payload of format version 2: the global tables (the suspend marker, its token and the
// scene of the save then set to "not suspended, saved on the title"), five stored results, money,
// the equipment indices, the unidentified-item names, the player, storage lists 0 to 12 (plain
// items only; the player may hold any) and the hand-over blocks, read once each.
class CVersion2GameSerializer final : public CLegacyGameSerializer {
public:
    static constexpr uint32_t kRankingEntryCount = 5;
    static constexpr uint32_t kStorageListCount = 13;

    explicit CVersion2GameSerializer(CLegacySaveDataController* controller)
        : CLegacyGameSerializer(controller) {}

    // Sections 1 to 4: the global tables and the stored results.
    bool serializeGlobalData(Tavrin::Serialization::TvSerializer& serializer);
    // Sections 5 to 7: money, the equipment indices (kept for the player), the unidentified names.
    bool serializePlayerData(Tavrin::Serialization::TvSerializer& serializer);
    // Sections 8 and 9: the player, then the storage lists.
    bool deserializePlayerAndStorage(Tavrin::Serialization::TvSerializer& serializer);

    // The record forms of version 2: the actor with its motion and turn parts, the 64-byte status
    // (base and current attack alike), the 123-byte condition block and any held item; the item
    // with its 196-byte block, 12 category weights and contents of any item.
    static const Legacy::CActorLayout& actorLayout();
    static const Legacy::CItemLayout& itemLayout();

protected:
    bool readPayload(Tavrin::Serialization::TvSerializer& serializer) override;

private:
    CEquipment m_equipment;
};

// One version-2 actor record; on success `out` holds the new actor.
bool deserializeVersion2Actor(Tavrin::Serialization::TvSerializer& serializer,
                              std::shared_ptr<Actor::CActor>& out);
// One version-2 item record with its contents; on failure `out` is left untouched.
bool deserializeVersion2Item(Tavrin::Serialization::TvSerializer& serializer,
                             std::shared_ptr<Item::CItem>& out);

} // namespace Fenmoor
