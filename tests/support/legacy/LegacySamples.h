#pragma once

#include "tests/support/legacy/LegacyFiles.h"
#include "tests/support/legacy/LegacyImage.h"
#include "tests/support/legacy/LegacySaves.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Sample saves of the older formats for a maintainer: one game (the demo player, its items and
// its script data, as the built archives make them) written in each older version's layout, so
// that an old save can be continued in the game. The game is described once; each version has
// a writer that lays it out in that version's records. A version is added with its writer and
// a line in `sampleFormats`.
namespace Fenmoor::Test::LegacySamples {

using LegacySaves::Bytes;

inline constexpr size_t kWeightCount = 24;

// One item as the item factory sets it up, with its contents.
struct SampleItem {
    uint32_t id = 0;
    // Its visibility, name and animation speed, which every version's record holds.
    LegacySaves::CellPart cell;
    // What the item blocks of versions 2 to 4 hold.
    LegacySaves::ItemNumbers numbers;
    std::array<float, kWeightCount> weights{};
    // The 324-byte status image in the current layout, which version 1 stores raw.
    Bytes statusImage;
    std::vector<SampleItem> contents;
};

// The player as its setup leaves it.
struct SamplePlayer {
    std::u16string directory;
    LegacySaves::CellPart cell;
    uint32_t direction = 2;
    int32_t level = 1;
    float maxLife = 0.0f;
    float life = 0.0f;
    float maxHunger = 0.0f;
    float hunger = 0.0f;
    int32_t maxForce = 0;
    int32_t force = 0;
    float attack = 0.0f;
    float defense = 0.0f;
    float power = 0.0f;
    int32_t exp = 0;
    // The 552-byte status image in the current layout, which version 1 stores raw.
    Bytes statusImage;
    // What the actor script's `Actor.Command.serialize` writes: the record's last part.
    Bytes scriptData;
    std::vector<SampleItem> items;
    // Inventory indices of the weapon, shield and amulet worn (-1: none).
    std::array<int32_t, 3> equipment{-1, -1, -1};
};

// The whole sample game.
struct SampleGame {
    SamplePlayer player;
    uint32_t money = 0;
    std::vector<SampleItem> storage; // the first storage list
};

// --- records shared by the writers ---

// An item record of versions 1 to 4: id, cell part (the item's name as its old game wrote it),
// the version's status block, the weights the version keeps, the contents.
template <typename StatusBlock>
Bytes itemRecord(const SampleItem& item, size_t weightCount, const StatusBlock& status) {
    std::vector<Bytes> contents;
    for (const SampleItem& content : item.contents) {
        contents.push_back(itemRecord(content, weightCount, status));
    }
    LegacyImage block(0);
    block.append(status(item));
    return LegacySaves::oldItem(item.id, contents, block, weightCount,
                                std::vector<float>(item.weights.begin(), item.weights.begin() + weightCount),
                                item.cell);
}

template <typename Record> std::vector<Bytes> records(const std::vector<SampleItem>& items, Record record) {
    std::vector<Bytes> out;
    for (const SampleItem& item : items) {
        out.push_back(record(item));
    }
    return out;
}

// The player's numbers as the status blocks of versions 2 to 4 hold them (base and current
// attack and defense alike).
inline LegacySaves::StatusNumbers statusNumbers(const SamplePlayer& p) {
    return {p.direction, p.level,  p.maxLife, p.life,    p.maxHunger, p.hunger, p.maxForce,
            p.force,     p.attack, p.attack,  p.defense, p.defense,   p.power,  p.exp};
}

// The version's item block (versions 2 to 4) of a sample item.
template <uint8_t version> Bytes itemStatus(const SampleItem& item) {
    return LegacySaves::oldItemStatus(version, item.numbers).bytes();
}

// The version's fixed fields of the payload, shared by every version: zero global tables (no
// suspended game, so the title starts the story), money, the equipment, the player and the
// first storage list of `storageLists`.
inline LegacySaves::LegacySave commonSave(uint8_t version, const SampleGame& game, Bytes player,
                                          std::vector<Bytes> storage, size_t storageLists) {
    LegacySaves::LegacySave save;
    save.version = version;
    save.globals = LegacyImage(LegacySaves::kGlobalTablesSize);
    save.money = game.money;
    for (size_t i = 0; i < 3; ++i) {
        save.equipment[i] = game.player.equipment[i];
    }
    save.player = std::move(player);
    save.storage.assign(storageLists, {});
    save.storage[0] = std::move(storage);
    return save;
}

// --- version 1 ---

inline Bytes version1Item(const SampleItem& item) {
    return itemRecord(item, kWeightCount, [](const SampleItem& i) { return i.statusImage; });
}

// Version 1 stores the actor's and items' status blocks raw, in the current layout. Its record
// puts the status after the directory, the kind, the lock byte and the 14-byte cell part. It has
// no ranking; its hand-over blocks are empty but for the dungeon's script path.
inline Bytes version1Payload(const SampleGame& game) {
    const SamplePlayer& p = game.player;
    Bytes player =
        LegacySaves::version1Actor(1, records(p.items, version1Item), p.directory, p.cell, p.statusImage);
    player.insert(player.end(), p.scriptData.begin(), p.scriptData.end());
    LegacySaves::LegacySave save = commonSave(1, game, player, records(game.storage, version1Item), 19);
    save.handOver = {
        LegacySaves::dungeonBlock(0), LegacyImage(260), LegacyImage(260), LegacyImage(516), LegacyImage(1544),
        LegacySaves::dungeonBlock(0)};
    return save.payload();
}

// --- versions 2 to 4 ---

// Their records share one layout but for the sizes of the status, condition and item blocks;
// version 2 keeps 12 weights, the later ones 14.
template <uint8_t version> Bytes olderItem(const SampleItem& item) {
    return itemRecord(item, version == 2 ? 12 : 14, itemStatus<version>);
}

// Versions 2 and 3 hold the fixtures' filled ranking entry and four empty ones, version 4 a
// ranking map with the fixtures' filled result under the empty key. Of the hand-over blocks only
// the dungeon's holds anything (its script path, no floor to resume); version 2 stores one
// dungeon block in the current layout, versions 3 and 4 two in their own.
template <uint8_t version> Bytes olderPayload(const SampleGame& game) {
    static_assert(version >= 2 && version <= 4);
    const SamplePlayer& p = game.player;
    Bytes player =
        LegacySaves::oldActor(version, 1, records(p.items, olderItem<version>),
                              LegacySaves::oldStatus(version, statusNumbers(p)), p.directory, p.cell);
    player.insert(player.end(), p.scriptData.begin(), p.scriptData.end());
    LegacySaves::LegacySave save =
        commonSave(version, game, player, records(game.storage, olderItem<version>), version == 4 ? 14 : 13);
    if (version == 4) {
        save.rankings = {LegacySaves::rankingMap(
            {{u"", LegacySaves::rankingImage(4, {LegacySaves::version4RankingEntry()})}})};
    } else {
        save.rankings = LegacySaves::fiveRankingEntries(version);
    }
    save.handOver = {LegacyImage(260), LegacyImage(260), LegacyImage(516), LegacyImage(1684)};
    if (version == 2) {
        save.handOver.insert(save.handOver.begin(), LegacySaves::dungeonBlock(0));
    } else {
        save.handOver.insert(save.handOver.begin(), LegacySaves::version3DungeonBlock(0));
        save.handOver.push_back(LegacySaves::version3DungeonBlock(0));
    }
    return save.payload();
}

// --- version 5 ---

// The quest's clear count the sample holds: both bonus items are given.
inline constexpr int32_t kBonusClears = 2;
inline constexpr size_t kBonusCounterInteger = 514;

// An item record with the file's unique id (numbered from `uniqueID` on), its cell part, the
// current status and weights raw, no signs.
inline Bytes version5Item(const SampleItem& item, uint32_t& uniqueID) {
    const uint32_t own = uniqueID++;
    std::vector<Bytes> contents;
    for (const SampleItem& content : item.contents) {
        contents.push_back(version5Item(content, uniqueID));
    }
    LegacyImage status(324);
    status.place(0, item.statusImage);
    LegacyImage weights(4 * kWeightCount);
    for (size_t i = 0; i < kWeightCount; ++i) {
        weights.f32(4 * i, item.weights[i]);
    }
    return LegacySaves::version5Item(own, item.id, contents, status, {}, {}, item.cell, weights.bytes());
}

// The player's record holds the first 244 bytes of its current status (version 5's block) and
// the equipment; the game goes on with a player set up afresh that takes the items. The quest's
// clear count gives the two bonus items.
inline Bytes version5Payload(const SampleGame& game) {
    const SamplePlayer& p = game.player;
    uint32_t uniqueID = 7001;
    std::vector<Bytes> held;
    for (const SampleItem& item : p.items) {
        held.push_back(version5Item(item, uniqueID));
    }
    LegacyImage status(244);
    status.place(0, Bytes(p.statusImage.begin(), p.statusImage.begin() + 244));
    Bytes player = LegacySaves::version5Actor(1, held, status, p.directory, p.equipment, p.cell);
    player.insert(player.end(), p.scriptData.begin(), p.scriptData.end());
    std::vector<Bytes> storage;
    for (const SampleItem& item : game.storage) {
        storage.push_back(version5Item(item, uniqueID));
    }
    LegacySaves::LegacySave save = commonSave(5, game, player, storage, 14);
    save.counter = uniqueID;
    save.globals.i32(1024 + 4 * kBonusCounterInteger, kBonusClears);
    save.playerDirectory = p.directory;
    save.hudPath = u"Script/HUD/PLYR/PlayerGauge.lua";
    save.rankings = {LegacySaves::rankingMap(
        {{u"", LegacySaves::rankingImage(5, {LegacySaves::version5RankingEntry()})}})};
    save.handOver = {
        LegacySaves::dungeonBlock(0), LegacyImage(260), LegacyImage(260), LegacyImage(516), LegacyImage(1428),
        LegacySaves::dungeonBlock(0)};
    return save.payload();
}

// --- the formats ---

// One older version's sample: its version byte and the writer of its payload.
struct SampleFormat {
    uint8_t version;
    Bytes (*payload)(const SampleGame&);
};

inline const std::vector<SampleFormat>& sampleFormats() {
    static const std::vector<SampleFormat> formats = {
        {1, version1Payload}, {2, olderPayload<2>}, {3, olderPayload<3>},
        {4, olderPayload<4>}, {5, version5Payload},
    };
    return formats;
}

// The files a sample of the version is written as, in its own folder. The slot's game-data file
// "c.bin000.bin" carries the version byte that sends a load of slot 0 to the older reader;
// versions 1 to 4 then read the fixed "c000.bin", version 5 the slot's file itself.
inline std::vector<std::string> sampleFileNames(uint8_t version) {
    if (version <= 4) {
        return {"c000.bin", "c.bin000.bin"};
    }
    return {"c.bin000.bin"};
}

// The whole file of the version's sample.
inline Bytes sampleFile(const SampleFormat& format, const SampleGame& game) {
    return writeLegacyFile(format.version, format.payload(game));
}

} // namespace Fenmoor::Test::LegacySamples
