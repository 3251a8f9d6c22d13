#pragma once

#include "tests/support/legacy/LegacyImage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Saves of the older formats written by hand: every record is a LegacyImage filled field by
// field at the offsets of its format, never through the readers' structs. `LegacySave` is the
// old-format writer: it strings records together in a version's file order, so a test changes
// one record of a minimal save and writes the rest as they were. The hand-built minimal payloads
// (`minimalPayloadOf`) place the fixed sections at their absolute offsets; the writer's
// output for the minimal saves equals them.
//
// The test actor "Actor/Test/HERO/" reads one marker integer in its script's deserialize.
namespace Fenmoor::Test::LegacySaves {

using Bytes = std::vector<uint8_t>;

inline constexpr size_t kGlobalTablesSize = 1024 + 1024 * 4 + 1024 * 4;
inline constexpr size_t kAnimationStateSize = 34;
inline constexpr int32_t kScriptMarker = 0x4D524B31;
inline constexpr uint32_t kPlainItemID = 100;
// The test item whose setup gives it 40 slots.
inline constexpr uint32_t kSlottedItemID = 102;

// The directory of the test actor, whose script reads the marker, and the demo player's, whose
// script reads nothing.
inline const std::u16string kTestActor = u"Actor/Test/HERO/";
inline const std::u16string kDemoPlayer = u"Actor/Player/PLYR/";

// A text with its terminating 0 unit, as a record stores a string.
inline Bytes string16(const std::u16string& text) {
    LegacyImage image(2 * (text.size() + 1));
    image.utf16(0, text);
    return image.bytes();
}

inline Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// The cell-object part every actor and item record holds: visibility, name, animation speed.
struct CellPart {
    uint8_t visible = 1;
    std::u16string name;
    float speed = 1.0f;
};

inline Bytes cellPartBytes(const CellPart& cell) {
    LegacyImage image(1 + 2 * (cell.name.size() + 1) + 4);
    image.u8(0, cell.visible).utf16(1, cell.name).f32(image.size() - 4, cell.speed);
    return image.bytes();
}

// The name the test records give their items, as an old game wrote each item's name; the test
// items' setups give none, so a name that arrives came from the file.
inline const std::u16string kItemName = u"やくそう";
inline const CellPart kItemCell{1, kItemName, 1.0f};
// The test player's cell part.
inline const CellPart kHeroCell{1, u"hero", 1.0f};

// The global tables: flag 3 and the suspend marker (flag 15) set; integer 2 = -5, the suspend
// token (integer 16) 99 and the scene of the save (integer 17) 3; float 1 = 2.5.
inline LegacyImage globalTables() {
    LegacyImage image(kGlobalTablesSize);
    image.u8(3, 1).u8(15, 1);
    image.i32(1024 + 2 * 4, -5).i32(1024 + 16 * 4, 99).i32(1024 + 17 * 4, 3);
    image.f32(5120 + 1 * 4, 2.5f);
    return image;
}

// One sprite animation's state as it reads itself: fps, play state, time, step start, frame
// index, loop, range set, range start and end, the count of play ranges (none).
inline LegacyImage animationState() {
    LegacyImage image(kAnimationStateSize);
    image.f32(0, 60.0f).i32(4, 0).f32(8, 0.0f).f32(12, 0.0f).u32(16, 0).u8(20, 0).u8(21, 0);
    image.f32(22, 0.0f).f32(26, 0.0f).u32(30, 0);
    return image;
}

// The four animations (basic, condition, weapon, shield) and the script's marker.
inline Bytes actorTail(int32_t marker = kScriptMarker) {
    LegacyImage tail(4 * kAnimationStateSize + 4);
    for (size_t i = 0; i < 4; ++i) {
        tail.place(i * kAnimationStateSize, animationState().bytes());
    }
    tail.i32(4 * kAnimationStateSize, marker);
    return tail.bytes();
}

// An unidentified-item entry, 264 bytes: item id, unidentified flag, the names.
inline LegacyImage unidentifiedEntry(uint32_t itemID, const std::u16string& shownName) {
    LegacyImage image(264);
    image.i32(0, static_cast<int32_t>(itemID)).u8(4, 1).utf16(6, shownName).utf16(134, u"");
    return image;
}

// The current hand-over blocks every version stores raw: adventure (260), movie (260), world
// map (516).
inline LegacyImage advBlock() {
    LegacyImage image(260);
    image.utf16(0, u"ADV/opening.lua").i32(256, 11);
    return image;
}
inline LegacyImage movieBlock() {
    LegacyImage image(260);
    image.utf16(0, u"Movie/op.ogv").i32(256, 12);
    return image;
}
inline LegacyImage worldMapBlock() {
    LegacyImage image(516);
    image.i32(0, 2).utf16(4, u"Dungeon/T00/").utf16(260, u"Dungeon/T01/");
    return image;
}

// --- what the records of versions 1 to 4 share ---

// The numbers of an actor status block of versions 2 to 4. Version 4 keeps base and current
// attack and defense apart; versions 2 and 3 store only the current ones.
struct StatusNumbers {
    uint32_t direction = 2;
    int32_t level = 5;
    float maxLife = 120.0f;
    float life = 90.0f;
    float maxHunger = 100.0f;
    float hunger = 80.0f;
    int32_t maxForce = 8;
    int32_t force = 7;
    float baseAttack = 10.0f;
    float attack = 12.0f;
    float baseDefense = 3.0f;
    float defense = 4.0f;
    float power = 3.0f;
    int32_t exp = 500;
};

// The 64-byte status of versions 2 and 3 or the 220-byte one of version 4, visible, turn count 1.
inline LegacyImage oldStatus(uint8_t version, const StatusNumbers& n) {
    LegacyImage image(version == 4 ? 220 : 64);
    image.u32(0, n.direction).i32(4, 1).i32(8, n.level);
    image.f32(12, n.maxLife).f32(16, n.life).f32(20, n.maxHunger).f32(24, n.hunger);
    image.i32(28, n.maxForce).i32(32, n.force);
    if (version == 4) {
        image.f32(36, n.baseAttack).f32(40, n.attack).f32(44, n.baseDefense).f32(48, n.defense);
        image.f32(52, n.power).i32(56, n.exp).u8(68, 1);
    } else {
        image.f32(36, n.attack).f32(40, n.defense).f32(44, n.power).i32(48, n.exp).u8(60, 1);
    }
    return image;
}

// The numbers of an item block of versions 2 to 4; the slots hold one ability each (version 2
// calls them seals).
struct ItemNumbers {
    uint32_t price = 0;
    uint32_t unitPrice = 0;
    uint32_t useCount = 0;
    int32_t baseAttack = 0;
    int32_t attack = 0;
    int32_t baseDefense = 0;
    int32_t defense = 0;
    std::vector<uint32_t> slotAbilities;
    bool itemHolder = false;
};

// Where the item blocks of versions 2 to 4 differ: their size, the slot count, the first slot,
// how many slots they hold, the holder flag and the shop item id (none in version 2).
struct ItemBlockLayout {
    size_t size;
    size_t slotCountAt;
    size_t maxSlots;
    size_t holderAt;
    size_t shopAt; // 0: the version has none
};

inline ItemBlockLayout itemBlockLayout(uint8_t version) {
    switch (version) {
    case 2:
        return {196, 32, 37, 188, 0};
    case 3:
        return {316, 32, 64, 296, 304};
    default:
        return {304, 28, 64, 292, 300};
    }
}

// The item block of version 2, 3 or 4; not a shop item where the version has the field.
inline LegacyImage oldItemStatus(uint8_t version, const ItemNumbers& n) {
    const ItemBlockLayout layout = itemBlockLayout(version);
    LegacyImage image(layout.size);
    image.u32(0, n.price).u32(4, n.unitPrice).u32(8, n.useCount);
    image.i32(12, n.baseAttack).i32(16, n.attack).i32(20, n.baseDefense).i32(24, n.defense);
    image.u32(layout.slotCountAt, static_cast<uint32_t>(n.slotAbilities.size()));
    for (size_t i = 0; i < n.slotAbilities.size() && i < layout.maxSlots; ++i) {
        image.u32(layout.slotCountAt + 4 + 4 * i, n.slotAbilities[i]);
    }
    if (n.itemHolder) {
        image.u8(layout.holderAt, 1);
    }
    if (layout.shopAt != 0) {
        image.i32(layout.shopAt, -1);
    }
    return image;
}

// An item record of versions 1 to 4: id, cell part, the version's status block, its weights
// (`weightCount` of them, the first ones given), the contents.
inline Bytes oldItem(uint32_t itemID, const std::vector<Bytes>& contents, const LegacyImage& status,
                     size_t weightCount, const std::vector<float>& firstWeights,
                     const CellPart& cell = kItemCell) {
    LegacyImage image(4);
    image.u32(0, itemID);
    image.append(cellPartBytes(cell)).append(status.bytes());
    LegacyImage weights(4 * weightCount + 4);
    for (size_t i = 0; i < firstWeights.size() && i < weightCount; ++i) {
        weights.f32(4 * i, firstWeights[i]);
    }
    weights.u32(4 * weightCount, static_cast<uint32_t>(contents.size()));
    image.append(weights.bytes());
    for (const Bytes& content : contents) {
        image.append(content);
    }
    return image.bytes();
}

// The end of an actor record of versions 1 to 4: the held items' count at `countAt`, the items,
// four animations and the marker (the test actor's only).
inline Bytes withHeldItems(LegacyImage& image, size_t countAt, const std::vector<Bytes>& held,
                           const std::u16string& directory) {
    image.u32(countAt, static_cast<uint32_t>(held.size()));
    for (const Bytes& item : held) {
        image.append(item);
    }
    const Bytes tail = actorTail();
    image.append(directory == kTestActor ? tail : Bytes(tail.begin(), tail.end() - 4));
    return image.bytes();
}

// An actor record of versions 2 to 4: directory, kind, the remembered motion "walk", no motion
// lock, the cell part ("hero" unless given), turn state 2 and count 1, the status, a zero
// condition block (123 bytes in version 2, 125 later) with the all-allow byte set, the held
// items, the tail.
inline Bytes oldActor(uint8_t version, uint32_t kind, const std::vector<Bytes>& held,
                      const LegacyImage& status, const std::u16string& directory,
                      const CellPart& cell = kHeroCell) {
    const size_t d = string16(directory).size();
    LegacyImage head(d + 137);
    head.utf16(0, directory).u32(d, kind);
    head.utf16(d + 4, u"walk").u8(d + 4 + 128, 1).u8(d + 4 + 129, 1);
    head.u8(d + 136, 0);
    head.append(cellPartBytes(cell));
    const size_t conditionAt = 9 + status.size();
    const size_t countAt = conditionAt + (version == 2 ? 123 : 125);
    LegacyImage image(countAt + 4);
    image.i32(0, 2).i32(4, 1).u8(8, 0);
    image.place(9, status.bytes());
    image.u8(conditionAt, 1); // the condition block's all-allow byte
    const Bytes rest = withHeldItems(image, countAt, held, directory);
    return head.append(rest).bytes();
}

// --- version 2 and 3 blocks ---

// The 64-byte actor status of versions 2 and 3: direction 2, turn count 1, level 5, max life
// 120, life 90, max hunger 100, hunger 80, max force 8, force 7, attack 12, defense 4, power 3,
// EXP 500, visible.
inline LegacyImage status64() {
    return oldStatus(3, StatusNumbers{});
}

// A filled ranking entry of version 2 (2,392 bytes) or 3 (2,404): valid, score 1234, money 50,
// a name, the status above, the texts, retired, floor 3 "地下3階", 12.5 seconds and 750 frames
// where version 3 keeps them (version 2 reserves those bytes and carries nothing from them).
inline LegacyImage rankingEntry(uint8_t version) {
    LegacyImage image(version == 2 ? 2392 : 2404);
    image.u8(0, 1).i32(4, 1234).i32(8, 50).utf16(12, u"ゆうしゃ");
    image.place(268, status64().bytes());
    image.utf16(332, u"スライム").utf16(588, u"体当たり").utf16(844, u"木の棒").utf16(1100, u"鍋の蓋");
    image.utf16(1356, u"お守り").u8(1612, 1).i32(1620, 3).utf16(1624, u"地下3階");
    image.f32(1880, 12.5f).i32(1884, 750);
    return image;
}

// The 1,684-byte result hand-over block of versions 2 to 4: texts, floor 4 "地下4階", the next
// scene 9 (read from version 3 on); the outcome bytes at 1540 to 1545 are left to the test.
inline LegacyImage resultSetting1684() {
    LegacyImage image(1684);
    image.utf16(0, u"ゴーレム").utf16(512, u"踏みつけ").i32(1024, 4).utf16(1028, u"地下4階").i32(1548, 9);
    return image;
}

// --- version 2 ---

// The 196-byte item block of version 2: price 20, unit price 2, use count 3, base attack 5,
// attack 7, base defense 1, defense 1, one seal (ability 4).
inline LegacyImage version2ItemStatus() {
    return oldItemStatus(2, {20, 2, 3, 5, 7, 1, 1, {4}});
}

// An item record of version 2: id, cell part (visible, "やくそう", speed 1), the 196-byte block,
// 12 weights (the first 2.0), the contents.
inline Bytes version2Item(uint32_t itemID = kPlainItemID, const std::vector<Bytes>& contents = {},
                          const LegacyImage& status = version2ItemStatus()) {
    return oldItem(itemID, contents, status, 12, {2.0f});
}

// An actor record of version 2: as version 3's with the 123-byte condition block and version-2
// items.
inline Bytes version2Actor(uint32_t kind = 1, const std::vector<Bytes>& held = {version2Item()},
                           const LegacyImage& status = status64(),
                           const std::u16string& directory = kTestActor) {
    return oldActor(2, kind, held, status, directory);
}

// --- version 3 ---

// The 316-byte item status: price 30, unit price 3, use count 2, base attack 4, attack 6, base
// defense 1, defense 2, two slots holding abilities 5 and 9, not a shop item.
inline LegacyImage version3ItemStatus() {
    return oldItemStatus(3, {30, 3, 2, 4, 6, 1, 2, {5, 9}});
}

// An item record of version 3: id, cell part (visible, "やくそう", speed 1), the status above, 14
// weights (the first 2.0), the contents.
inline Bytes version3Item(uint32_t itemID = kPlainItemID, const std::vector<Bytes>& contents = {},
                          const LegacyImage& status = version3ItemStatus()) {
    return oldItem(itemID, contents, status, 14, {2.0f});
}

// An actor record of version 3: directory, kind, the remembered motion "walk", no motion lock,
// the cell part "hero", turn state 2 and count 1, the status above, a zero condition block with
// the all-allow byte set, the held items, four animations, the marker (the test actor's only).
inline Bytes version3Actor(uint32_t kind = 1, const std::vector<Bytes>& held = {version3Item()},
                           const LegacyImage& status = status64(),
                           const std::u16string& directory = kTestActor) {
    return oldActor(3, kind, held, status, directory);
}

// The 258-byte dungeon block of versions 3 and 4: flag, a padding byte, the script path.
inline LegacyImage version3DungeonBlock(uint8_t flag) {
    LegacyImage image(258);
    image.u8(0, flag).utf16(2, u"Dungeon/T01/");
    return image;
}

// --- version 1 ---

// The 324-byte item status in the current layout: price 40, use count 1, no slots, not a shop
// item, level 1, reinforcement up to 99.
inline LegacyImage version1ItemStatus() {
    LegacyImage image(324);
    image.i32(0, 40).u32(8, 1).u32(28, 0).i32(300, -1).i32(308, 1).i32(316, 99);
    return image;
}

// An item record of version 1: id, cell part (visible, "やくそう", speed 1), the 324-byte status,
// the 96-byte weights (the first 1.0, the second 3.0), the contents.
inline Bytes version1Item(uint32_t itemID = kPlainItemID, const std::vector<Bytes>& contents = {},
                          const LegacyImage& status = version1ItemStatus()) {
    return oldItem(itemID, contents, status, 24, {1.0f, 3.0f});
}

// The 552-byte actor status in the current layout: direction 2, turn count 1, level 6, max life
// 150, life 100, max hunger and hunger 100, max force and force 8, attack 5 (base and current),
// defense 2, visible, scale 1.2, all five rates 1.0.
inline LegacyImage version1Status() {
    LegacyImage image(552);
    image.i32(0, 2).i32(4, 1).i32(8, 6).f32(12, 150.0f).f32(16, 100.0f).f32(20, 100.0f).f32(24, 100.0f);
    image.i32(28, 8).i32(32, 8).f32(36, 5.0f).f32(40, 5.0f).f32(44, 2.0f).f32(48, 2.0f);
    image.u8(88, 1).f32(236, 1.2f);
    for (size_t rate = 248; rate < 268; rate += 4) {
        image.f32(rate, 1.0f);
    }
    return image;
}

// An actor record of version 1: its name (the actor directory), kind, no motion lock, the cell
// part ("hero" unless given), the status above (or the 552 bytes given), a zero 95-byte condition
// block with the all-allow byte set, the held items, four animations, the marker (the test
// actor's only). No motion block, no turn part.
inline Bytes version1Actor(uint32_t kind = 1, const std::vector<Bytes>& held = {version1Item()},
                           const std::u16string& directory = kTestActor, const CellPart& cell = kHeroCell,
                           const Bytes& status = version1Status().bytes()) {
    const size_t d = string16(directory).size();
    LegacyImage head(d + 5);
    head.utf16(0, directory).u32(d, kind);
    head.u8(d + 4, 0);
    head.append(cellPartBytes(cell));
    LegacyImage image(651);
    image.place(0, status);
    image.u8(552, 1); // the condition block's all-allow byte
    const Bytes rest = withHeldItems(image, 647, held, directory);
    return head.append(rest).bytes();
}

// The dungeon block in the current layout, 264 bytes: resume flag, slot, script path.
inline LegacyImage dungeonBlock(uint8_t resume) {
    LegacyImage image(264);
    image.u8(0, resume).i32(4, 0).utf16(8, u"Dungeon/T01/");
    return image;
}

// The 1,544-byte result hand-over block of version 1: texts, floor 4 "地下4階"; the outcome
// bytes at 1540 to 1543 are left to the test.
inline LegacyImage version1ResultSetting() {
    LegacyImage image(1544);
    image.utf16(0, u"ゴーレム").utf16(512, u"踏みつけ").i32(1024, 4).utf16(1028, u"地下4階");
    return image;
}

// --- version 4 ---

// The 220-byte actor status of version 4 (every actor and every ranking entry): direction 2,
// turn count 1, level 5, max life 120, life 90, max hunger 100, hunger 80, max force 8, force 7,
// base attack 10, attack 12, base defense 3, defense 4, power 3, EXP 500, visible, the value at 72
// (never carried) 77, script integer 3 = 33.
inline LegacyImage status220() {
    LegacyImage image = oldStatus(4, StatusNumbers{});
    image.i32(72, 77).i32(92 + 3 * 4, 33);
    return image;
}

// The 304-byte item block of version 4: price 30, unit price 3, use count 2, base attack 4,
// attack 6, base defense 1, defense 2, two slots holding abilities 5 and 9, not a shop item.
inline LegacyImage version4ItemStatus() {
    return oldItemStatus(4, {30, 3, 2, 4, 6, 1, 2, {5, 9}});
}

// An item record of version 4: id, cell part (visible, "やくそう", speed 1), the block above, 14
// weights (the first 2.0), the contents.
inline Bytes version4Item(uint32_t itemID = kPlainItemID, const std::vector<Bytes>& contents = {},
                          const LegacyImage& status = version4ItemStatus()) {
    return oldItem(itemID, contents, status, 14, {2.0f});
}

// An actor record of version 4: version 3's with the 220-byte status.
inline Bytes version4Actor(uint32_t kind = 1, const std::vector<Bytes>& held = {version4Item()},
                           const LegacyImage& status = status220(),
                           const std::u16string& directory = kTestActor) {
    return oldActor(4, kind, held, status, directory);
}

// A stored result of version 4 (2,560 bytes): valid, score 1234, money 50, a name, the status
// above, the texts, retired, floor 3 "地下3階", 12.5 seconds and 750 frames, the third clear flag.
inline LegacyImage version4RankingEntry() {
    LegacyImage image(2560);
    image.u8(0, 1).i32(4, 1234).i32(8, 50).utf16(12, u"ゆうしゃ");
    image.place(268, status220().bytes());
    image.utf16(488, u"スライム").utf16(744, u"体当たり").utf16(1000, u"木の棒").utf16(1256, u"鍋の蓋");
    image.utf16(1512, u"お守り").u8(1768, 1).i32(1776, 3).utf16(1780, u"地下3階");
    image.f32(2036, 12.5f).i32(2040, 750).u8(2044, 1);
    return image;
}

// A stored ranking image of version 4 (38,532 bytes) or 5 (138,612): 4 leading bytes that carry
// nothing, the 128-byte header (first byte 0x48), then three lists of five entries; `entries`
// fill list 0 from place 0.
inline LegacyImage rankingImage(uint8_t version, const std::vector<LegacyImage>& entries,
                                uint32_t lead = 0xDEADBEEF) {
    const size_t entrySize = version == 4 ? 2560 : 9232;
    LegacyImage image(4 + 128 + 15 * entrySize);
    image.u32(0, lead).u8(4, 0x48);
    for (size_t i = 0; i < entries.size(); ++i) {
        image.place(132 + i * entrySize, entries[i].bytes());
    }
    return image;
}

// A ranking map: the count, then per entry the key string and the image.
inline LegacyImage rankingMap(const std::vector<std::pair<std::u16string, LegacyImage>>& entries) {
    LegacyImage map(4);
    map.u32(0, static_cast<uint32_t>(entries.size()));
    for (const auto& [key, image] : entries) {
        map.append(string16(key)).append(image.bytes());
    }
    return map;
}

// --- version 5 ---

// The size of the current condition block, stored raw in a version-5 actor record.
inline constexpr size_t kConditionBlockSize = 269;

// The 244-byte actor status of version 5: as the 220-byte one above in its own layout, with max
// power 50, movable cells 0 to 15 holding 1 to 16, script integer 3 = 33, scale 1.5 and target
// unique id 41.
inline LegacyImage version5Status() {
    LegacyImage image(244);
    image.u32(0, 2).i32(4, 1).i32(8, 5).f32(12, 120.0f).f32(16, 90.0f).f32(20, 100.0f).f32(24, 80.0f);
    image.i32(28, 8).i32(32, 7).f32(36, 10.0f).f32(40, 12.0f).f32(44, 3.0f).f32(48, 4.0f).f32(52, 3.0f);
    image.i32(56, 50).i32(60, 500);
    for (uint8_t i = 0; i < 16; ++i) {
        image.u8(72 + i, static_cast<uint8_t>(i + 1));
    }
    image.u8(88, 1).i32(108 + 3 * 4, 33).f32(236, 1.5f).u32(240, 41);
    return image;
}

// A sign as an item record stores it: the id and its 20-byte status (level 3).
inline Bytes signRecord(uint32_t signID) {
    LegacyImage image(24);
    image.u32(0, signID).i32(4, 3);
    return image.bytes();
}

// The cell part the version-5 test records hold, none of which the reader keeps.
inline const CellPart kVersion5Cell{1, u"old", 2.0f};

// An item record of version 5: unique id, item id, cell part (visible, name "old", speed 2 unless
// given), the current 324-byte status and 96-byte weights (the first 1.0 unless given), the
// contents, the main sign and the slot signs.
inline Bytes version5Item(uint32_t uniqueID, uint32_t itemID = kPlainItemID,
                          const std::vector<Bytes>& contents = {},
                          const LegacyImage& status = version1ItemStatus(), const Bytes& mainSign = {},
                          const std::vector<Bytes>& slotSigns = {}, const CellPart& cell = kVersion5Cell,
                          const Bytes& weights = {}) {
    LegacyImage image(8);
    image.u32(0, uniqueID).u32(4, itemID);
    image.append(cellPartBytes(cell));
    LegacyImage blocks(324 + 96 + 4);
    blocks.place(0, status.bytes());
    if (weights.empty()) {
        blocks.f32(324, 1.0f);
    } else {
        blocks.place(324, weights);
    }
    blocks.u32(420, static_cast<uint32_t>(contents.size()));
    image.append(blocks.bytes());
    for (const Bytes& content : contents) {
        image.append(content);
    }
    LegacyImage signs(1);
    signs.u8(0, mainSign.empty() ? 0 : 1).append(mainSign);
    LegacyImage count(4);
    count.u32(0, static_cast<uint32_t>(slotSigns.size()));
    signs.append(count.bytes());
    for (const Bytes& sign : slotSigns) {
        signs.append(sign);
    }
    return image.append(signs.bytes()).bytes();
}

// An actor record of version 5: unique id 7000, directory, kind, the held items, equipment
// (the weapon at 0 unless given), the remembered motion "walk", no motion lock, the cell part
// ("hero" unless given), turn state 2
// and count 1, the status, a zero condition block with the all-allow byte set, five animations,
// the marker (the test actor's only).
inline Bytes version5Actor(uint32_t kind = 1, const std::vector<Bytes>& held = {version5Item(7001)},
                           const LegacyImage& status = version5Status(),
                           const std::u16string& directory = kTestActor,
                           std::array<int32_t, 3> equipment = {0, -1, -1}, const CellPart& cell = kHeroCell) {
    const size_t d = string16(directory).size();
    LegacyImage head(d + 12);
    head.u32(0, 7000).utf16(4, directory).u32(d + 4, kind).u32(d + 8, static_cast<uint32_t>(held.size()));
    for (const Bytes& item : held) {
        head.append(item);
    }
    LegacyImage motion(12 + 132 + 1);
    motion.i32(0, equipment[0]).i32(4, equipment[1]).i32(8, equipment[2]);
    motion.utf16(12, u"walk").u8(12 + 128, 1).u8(12 + 129, 1);
    motion.u8(144, 0);
    head.append(motion.bytes()).append(cellPartBytes(cell));
    LegacyImage body(9 + 244 + kConditionBlockSize + 5 * kAnimationStateSize);
    body.i32(0, 2).i32(4, 1).u8(8, 0);
    body.place(9, status.bytes());
    body.u8(253, 1); // the condition block's all-allow byte
    for (size_t i = 0; i < 5; ++i) {
        body.place(253 + kConditionBlockSize + i * kAnimationStateSize, animationState().bytes());
    }
    if (directory == kTestActor) {
        LegacyImage marker(4);
        marker.i32(0, kScriptMarker);
        body.append(marker.bytes());
    }
    return head.append(body.bytes()).bytes();
}

// A stored result of version 5 (9,232 bytes): valid, score 1234, money 50, a name, the status
// above, the texts, weapon signs, dead, floor 3 "地下3階", a cause, a background, 12.5 seconds
// and 750 frames.
inline LegacyImage version5RankingEntry() {
    LegacyImage image(9232);
    image.u8(0, 1).i32(4, 1234).i32(8, 50).utf16(12, u"ゆうしゃ");
    image.place(268, version5Status().bytes());
    image.utf16(512, u"スライム").utf16(768, u"体当たり").utf16(1024, u"木の棒").utf16(1280, u"会心");
    image.utf16(3328, u"鍋の蓋").utf16(5632, u"お守り").u8(7939, 1).i32(7940, 3).utf16(7944, u"地下3階");
    image.utf16(8200, u"スライムに倒された").utf16(8456, u"Menu/Result/back.png");
    image.f32(8712, 12.5f).i32(8716, 750);
    return image;
}

// The 1,428-byte result hand-over block of version 5: texts, floor 4 "地下4階", a cause and a
// background, returned and cleared, a bonus of 10,000, the next scene 9.
inline LegacyImage version5ResultSetting() {
    LegacyImage image(1428);
    image.utf16(0, u"ゴーレム").utf16(256, u"踏みつけ").i32(512, 4).utf16(516, u"地下4階");
    image.utf16(772, u"無事に帰還した").utf16(1028, u"Menu/Result/back.png");
    image.u8(1284, 1).u8(1286, 1).i32(1288, 10'000).i32(1292, 9);
    return image;
}

// --- the old-format writer ---

// An old payload as its sections, written in the version's file order.
struct LegacySave {
    uint8_t version = 3;
    uint32_t counter = 0; // version 5 only
    LegacyImage globals = globalTables();
    std::vector<LegacyImage> rankings; // from version 4 on, the ranking map as one image
    uint32_t money = 0;
    int32_t equipment[3] = {-1, -1, -1};
    std::vector<std::pair<uint32_t, LegacyImage>> unidentified;
    // Version 5: the player's directory and HUD script after the unidentified names (and no
    // equipment before them).
    std::u16string playerDirectory;
    std::u16string hudPath;
    Bytes player;
    std::vector<std::vector<Bytes>> storage;
    std::vector<LegacyImage> handOver; // the blocks after the storage lists, in file order

    Bytes payload() const {
        LegacyImage out(0);
        if (version == 5) {
            LegacyImage count(4);
            count.u32(0, counter);
            out.append(count.bytes());
        }
        out.append(globals.bytes());
        for (const LegacyImage& entry : rankings) {
            out.append(entry.bytes());
        }
        LegacyImage fixed(version == 5 ? 4 : 16);
        fixed.u32(0, money);
        if (version != 5) {
            fixed.i32(4, equipment[0]).i32(8, equipment[1]).i32(12, equipment[2]);
        }
        out.append(fixed.bytes());
        if (version >= 2) {
            LegacyImage count(4);
            count.u32(0, static_cast<uint32_t>(unidentified.size()));
            out.append(count.bytes());
            for (const auto& [itemID, entry] : unidentified) {
                LegacyImage id(4);
                id.u32(0, itemID);
                out.append(id.bytes()).append(entry.bytes());
            }
        }
        if (version == 5) {
            out.append(string16(playerDirectory)).append(string16(hudPath));
        }
        out.append(player);
        for (const std::vector<Bytes>& list : storage) {
            LegacyImage count(4);
            count.u32(0, static_cast<uint32_t>(list.size()));
            out.append(count.bytes());
            for (const Bytes& item : list) {
                out.append(item);
            }
        }
        for (const LegacyImage& block : handOver) {
            out.append(block.bytes());
        }
        return out.bytes();
    }
};

// --- the minimal saves ---

// The filled ranking entry of version 2 or 3 and four zero entries.
inline std::vector<LegacyImage> fiveRankingEntries(uint8_t version) {
    std::vector<LegacyImage> entries(5, LegacyImage(version == 2 ? 2392 : 2404));
    entries[0] = rankingEntry(version);
    return entries;
}

// The result block of versions 2 to 4 with its first clear byte (1542) set.
inline LegacyImage clearedResultSetting1684() {
    LegacyImage result = resultSetting1684();
    result.u8(1542, 1);
    return result;
}

// What a minimal save holds from its player on: the player (the test actor, or the demo player
// for the fuzz seeds) holding one item, list 0 of the storage lists holding a container with one
// item, and the hand-over blocks. Version 2 has one dungeon block (resume 1); the others two,
// the first cleared and the second set. The result block has its first clear byte (1542) set
// (version 5: its own cleared result).
struct MinimalRecords {
    Bytes player;
    Bytes storage0;
    size_t storageLists = 0;
    std::vector<LegacyImage> handOver;
};

inline MinimalRecords minimalRecords(uint8_t version, const std::u16string& directory = kTestActor) {
    const auto blocks = [](LegacyImage dungeon0, LegacyImage result, LegacyImage dungeon1) {
        return std::vector<LegacyImage>{std::move(dungeon0), advBlock(),        movieBlock(),
                                        worldMapBlock(),     std::move(result), std::move(dungeon1)};
    };
    switch (version) {
    case 1: {
        LegacyImage result = version1ResultSetting();
        result.u8(1542, 1);
        return {version1Actor(1, {version1Item()}, directory), version1Item(kPlainItemID, {version1Item()}),
                19, blocks(dungeonBlock(0), result, dungeonBlock(1))};
    }
    case 2:
        return {version2Actor(1, {version2Item()}, status64(), directory),
                version2Item(kPlainItemID, {version2Item()}),
                13,
                {dungeonBlock(1), advBlock(), movieBlock(), worldMapBlock(), clearedResultSetting1684()}};
    case 3:
        return {version3Actor(1, {version3Item()}, status64(), directory),
                version3Item(kPlainItemID, {version3Item()}), 13,
                blocks(version3DungeonBlock(0), clearedResultSetting1684(), version3DungeonBlock(1))};
    case 4:
        return {version4Actor(1, {version4Item()}, status220(), directory),
                version4Item(kPlainItemID, {version4Item()}), 14,
                blocks(version3DungeonBlock(0), clearedResultSetting1684(), version3DungeonBlock(1))};
    default:
        return {version5Actor(1, {version5Item(7001)}, version5Status(), directory),
                version5Item(7002, kPlainItemID, {version5Item(7003)}), 14,
                blocks(dungeonBlock(0), version5ResultSetting(), dungeonBlock(1))};
    }
}

// A minimal payload placed by hand: the player at its absolute offset `playerAt`, then the
// storage counts (the first list holding the container) and the blocks one after the other. The
// caller places the sections before the player at their own offsets.
inline LegacyImage placedPayload(uint8_t version, size_t playerAt) {
    const MinimalRecords records = minimalRecords(version);
    const size_t storageAt = playerAt + records.player.size();
    size_t at = storageAt + records.storage0.size() + 4 * records.storageLists;
    size_t end = at;
    for (const LegacyImage& block : records.handOver) {
        end += block.size();
    }
    LegacyImage image(end);
    image.place(playerAt, records.player);
    image.u32(storageAt, 1).place(storageAt + 4, records.storage0);
    for (const LegacyImage& block : records.handOver) {
        image.place(at, block.bytes());
        at += block.size();
    }
    return image;
}

// Money 777 at `at`, then (but in version 5) the equipment: the weapon at index 0, no shield, no
// amulet.
inline void placeMoney(LegacyImage& image, size_t at, bool equipment = true) {
    image.u32(at, 777);
    if (equipment) {
        image.i32(at + 4, 0).i32(at + 8, -1).i32(at + 12, -1);
    }
}

// The one unidentified name at `at`: the count, the item id and its entry.
inline void placeUnidentifiedName(LegacyImage& image, size_t at) {
    image.u32(at, 1)
        .u32(at + 4, kPlainItemID)
        .place(at + 8, unidentifiedEntry(kPlainItemID, u"なぞの草").bytes());
}

// A ranking map of one entry under the empty key at `at`: the count, the empty key, the image's
// 4 leading bytes (which carry nothing), its header's first byte 0x48 and the filled entry at
// the start of list 0.
inline void placeRankingMap(LegacyImage& image, size_t at, const LegacyImage& entry) {
    image.u32(at, 1).u32(at + 6, 0xDEADBEEF).u8(at + 10, 0x48);
    image.place(at + 138, entry.bytes());
}

// The other player's paths a minimal version-5 save names (replaced on load).
inline const std::u16string kOldPlayerDirectory = u"Actor/Player/OLD/";
inline const std::u16string kOldHUDPath = u"Script/HUD/OLD.lua";

// The minimal save of a version as sections: money 777, the weapon at inventory index 0, one
// unidentified name (from version 2 on), then the records above. Besides, by version:
//   1: no ranking, 19 storage lists;
//   2, 3: the filled ranking entry first and four zero entries, 13 storage lists;
//   4: a ranking map holding the filled entry under the empty key, 14 storage lists;
//   5: counter 5000, a ranking map as version 4's, the other player's paths, the player's item
//      and the stored container and its item numbered 7001 to 7003, 14 storage lists.
inline LegacySave minimalSaveOf(uint8_t version, const std::u16string& directory = kTestActor) {
    MinimalRecords records = minimalRecords(version, directory);
    LegacySave save;
    save.version = version;
    save.money = 777;
    save.equipment[0] = 0;
    if (version >= 2) {
        save.unidentified = {{kPlainItemID, unidentifiedEntry(kPlainItemID, u"なぞの草")}};
    }
    save.player = std::move(records.player);
    save.storage.assign(records.storageLists, {});
    save.storage[0] = {std::move(records.storage0)};
    save.handOver = std::move(records.handOver);
    if (version == 2 || version == 3) {
        save.rankings = fiveRankingEntries(version);
    } else if (version == 4) {
        save.rankings = {rankingMap({{u"", rankingImage(4, {version4RankingEntry()})}})};
    } else if (version == 5) {
        save.counter = 5000;
        save.rankings = {rankingMap({{u"", rankingImage(5, {version5RankingEntry()})}})};
        save.playerDirectory = kOldPlayerDirectory;
        save.hudPath = kOldHUDPath;
    }
    return save;
}

// The same payload placed by hand at the format's absolute offsets, the player and what follows
// it as `placedPayload` places them:
//   1: globals at 0, money at 9,216, the equipment at 9,220, the player at 9,232;
//   2: globals at 0, the five results at 9,216, money at 21,176, the equipment at 21,180, the
//      unidentified names at 21,192, the player at 21,464;
//   3: globals at 0, the five entries at 9,216, money at 21,236, the equipment at 21,240, the
//      unidentified names at 21,252, the player at 21,524;
//   4: globals at 0, the ranking count at 9,216, its empty key at 9,220 and image at 9,222 (the
//      filled entry at 9,354), money at 47,754, the equipment at 47,758, the unidentified names
//      at 47,770, the player at 48,042;
//   5: the counter at 0, globals at 4, the ranking count at 9,220, its empty key at 9,224 and
//      image at 9,226 (the filled entry at 9,358), money at 147,838, the unidentified names at
//      147,842, the paths at 148,114, the player after them.
inline Bytes minimalPayloadOf(uint8_t version) {
    const Bytes directory = string16(kOldPlayerDirectory);
    const Bytes hud = string16(kOldHUDPath);
    const size_t playerAt[] = {0, 9'232, 21'464, 21'524, 48'042, 148'114 + directory.size() + hud.size()};
    LegacyImage image = placedPayload(version, playerAt[version]);
    image.place(version == 5 ? 4 : 0, globalTables().bytes());
    switch (version) {
    case 1:
        placeMoney(image, 9'216);
        break;
    case 2:
    case 3: {
        const size_t moneyAt = version == 2 ? 21'176 : 21'236;
        image.place(9'216, rankingEntry(version).bytes());
        placeMoney(image, moneyAt);
        placeUnidentifiedName(image, moneyAt + 16);
        break;
    }
    case 4:
        placeRankingMap(image, 9'216, version4RankingEntry());
        placeMoney(image, 47'754);
        placeUnidentifiedName(image, 47'770);
        break;
    default:
        image.u32(0, 5000);
        placeRankingMap(image, 9'220, version5RankingEntry());
        placeMoney(image, 147'838, false);
        placeUnidentifiedName(image, 147'842);
        image.place(148'114, directory).place(148'114 + directory.size(), hud);
        break;
    }
    return image.bytes();
}

} // namespace Fenmoor::Test::LegacySaves
