#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Tavrin::Serialization {
class TvSerializer;
}

namespace Fenmoor {
struct CResultInfo;
struct CResultSetting;
} // namespace Fenmoor

namespace Fenmoor::Actor {
class CActorStatus;
}

namespace Fenmoor::Item {
class CItem;
}

// The value blocks of the older formats whose layouts differ from the current ones: the actor
// status, the item status and its weights, the stored ranking entries and the result hand-over
// block. Each is read raw from the file and carried over into the current object field by field
// through the current setters. The versions share every step; where they differ, the layouts
// below say so: where a field stands in the version's block, or kNone when it has none.
namespace Fenmoor::Legacy {

inline constexpr uint16_t kNone = 0xFFFF;

// The bytes of a block as the file held them, read little-endian at their offsets.
class CBlock {
public:
    explicit CBlock(size_t size) : m_bytes(size, 0) {}
    // Reads the block whole; false (the serializer failed) on a short read.
    bool read(Tavrin::Serialization::TvSerializer& serializer);

    template <typename T> T at(size_t offset) const {
        T value{};
        std::memcpy(&value, m_bytes.data() + offset, sizeof value);
        return value;
    }
    const char16_t* text(size_t offset) const {
        return reinterpret_cast<const char16_t*>(m_bytes.data() + offset);
    }
    // A block inside this one (a status inside a ranking entry).
    CBlock part(size_t offset, size_t size) const;
    size_t size() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
};

// Direction, turn count, level, max life, life, max hunger, hunger, max force and force stand at
// offsets 0 to 32 in every version.
struct CActorStatusLayout {
    uint16_t size;
    uint16_t baseAttack; // kNone: one attack and one defense value (versions 2 and 3)
    uint16_t attack;
    uint16_t baseDefense;
    uint16_t defense;
    uint16_t power;
    uint16_t exp;
    uint16_t category;
    uint16_t stabilityState;
    uint16_t visible;
    uint16_t movableCells; // 16 bytes; entries 0 to 8 reach an actor
    uint16_t boolValues;   // 16 bytes, then 16 integers and 16 floats at their own offsets
    uint16_t intValues;
    uint16_t floatValues;
    uint16_t scale;
    uint16_t targetUniqueID;
    // The script values reach actors too, not only ranking records.
    bool scriptValuesForActors;
    // Without a stored scale the current default is set, not the setup's kept.
    bool defaultScale;
};

// Whose status a block is carried into.
enum class StatusTarget {
    // A zeroed ranking record: one stored attack is base and current; then life, hunger points
    // and power are stored as the old values held to the record's own limits.
    Record,
    // An actor; one stored attack is base and current (version 2).
    Actor,
    // An actor that keeps the base its setup gave (version 3; a base still 0 takes the current
    // value, as the setters do).
    ActorCurrentAttackOnly,
};

// Version 2's and 3's 64-byte block, version 4's 220-byte block, version 5's 244-byte block
// (the first 244 bytes of the current one, max power at 56 not carried).
inline constexpr CActorStatusLayout kStatus64{64, kNone, 36,    kNone, 40,    44,    48,    52,    56,
                                              60, kNone, kNone, kNone, kNone, kNone, kNone, false, false};
inline constexpr CActorStatusLayout kStatus220{220, 36,    40, 44, 48,  52,    56,    60,   64,
                                               68,  kNone, 76, 92, 156, kNone, kNone, true, true};
inline constexpr CActorStatusLayout kStatus244{244, 36, 40, 44,  48,  52,  60,  64,    68,
                                               88,  72, 89, 108, 172, 236, 240, false, false};

// Through the current setters in the order that lets each clamp against the value set before it.
void carryOver(const CActorStatusLayout& layout, const CBlock& old, Actor::CActorStatus& status,
               StatusTarget target);

// Price, unit price, use count, base attack, attack, base defense and defense stand at offsets 0
// to 24 in every version; the weights follow the status block in the record.
struct CItemStatusLayout {
    uint16_t size;
    uint16_t slotCount;
    bool keepsItemSlotCount; // the stored count only limits the seals (version 2)
    uint16_t slots;
    uint16_t slotCapacity;
    uint16_t flags; // cursed, blessed, frozen, unidentified, item holder, use-if-taken
    uint16_t anotherOption;
    uint16_t shopItemID;
    uint16_t weightCount;    // the first of the item's 24 category weights
    bool clearsOtherWeights; // the others are cleared first (version 2) or kept
};

// Version 2's 196-byte block (37 seals) and 12 weights; version 3's 316-byte block and version
// 4's 304-byte block, each with 14 weights.
inline constexpr CItemStatusLayout kItemStatus196{196, 32, true, 36, 37, 184, 192, kNone, 12, true};
inline constexpr CItemStatusLayout kItemStatus316{316, 32, false, 36, 64, 292, 300, 304, 14, false};
inline constexpr CItemStatusLayout kItemStatus304{304, 28, false, 32, 64, 288, 296, 300, 14, false};

// The status and weight blocks of an item record read and carried over into the new item. Seal or
// slot i is set only while i is below the stored count, the block's capacity and the item's own
// slot count: a slot the item does not have stays untouched.
bool readItemBlocks(Tavrin::Serialization::TvSerializer& serializer, const CItemStatusLayout& layout,
                    Item::CItem& item);

// A stored ranking entry. Valid, score, money and the player name (of which 64 units are
// carried) stand at 0 to 12 and the status at 268 in every version.
struct CResultInfoLayout {
    uint16_t size;
    const CActorStatusLayout& status;
    std::array<uint16_t, 5> names; // damage source, damage, weapon, shield, amulet
    uint16_t retired;              // returned follows it
    std::array<uint16_t, 3> clears;
    uint16_t meltdown;
    // kNone: dead when none of retired, returned and a clear is set; else the four outcome bytes
    // (retired, returned, the first clear, dead) are taken as stored (version 5).
    uint16_t dead;
    uint16_t lastFloorNumber;
    uint16_t lastFloorName;
    uint16_t causeText;
    uint16_t elapsedSeconds; // the frame count follows it
};

inline constexpr CResultInfoLayout kResultInfo2392{
    2392,  kStatus64, {332, 588, 844, 1100, 1356}, 1612, {1614, 1615, kNone}, 1616, kNone, 1620, 1624,
    kNone, kNone};
inline constexpr CResultInfoLayout kResultInfo2404{
    2404,  kStatus64, {332, 588, 844, 1100, 1356}, 1612, {1614, 1615, 1888}, 1616, kNone, 1620, 1624,
    kNone, 1880};
inline constexpr CResultInfoLayout kResultInfo2560{
    2560,  kStatus220, {488, 744, 1000, 1256, 1512}, 1768, {1770, 1771, 2044}, 1772, kNone, 1776, 1780,
    kNone, 2036};
inline constexpr CResultInfoLayout kResultInfo9232{
    9232, kStatus244, {512, 768, 1024, 3328, 5632}, 7936, {7938, kNone, kNone}, kNone, 7939, 7940, 7944,
    8200, 8712};

// Into a cleared current record. Sign lists, background path and full text stay empty.
void convert(const CResultInfoLayout& layout, const CBlock& old, CResultInfo& record);

// A clear byte of the result hand-over block and the bonus it gives (or kNoBonus).
struct CClearByte {
    uint16_t offset = kNone;
    int32_t bonus = 0;
};
inline constexpr int32_t kNoBonus = -1;

// Damage source name, damage name and the last floor name (128 units carried, cut to 127), the
// last floor number, and how the run ended.
struct CResultSettingLayout {
    uint16_t size;
    uint16_t damageSourceName;
    uint16_t damageName;
    uint16_t lastFloorNumber;
    uint16_t lastFloorName;
    uint16_t cause;
    // Versions 1 and 2: retired from this byte, cleared from any clear byte (no bonus), dead
    // when neither. kNone: each clear byte set in turn clears with its bonus (a later one
    // wins), and retired and dead keep their values.
    uint16_t retired;
    std::array<CClearByte, 3> clears;
    uint16_t meltdown;
    uint16_t nextScene;
    // Version 5: returned, retired, cleared and dead bytes, then the bonus, taken as stored.
    uint16_t storedOutcome;
};

inline constexpr CResultSettingLayout kResultSetting1544{
    1544, 0, 512, 1024, 1028, kNone, 1540, {{{1541, kNoBonus}, {1542, kNoBonus}, {}}}, 1543, kNone, kNone};
inline constexpr CResultSettingLayout kResultSetting1684Version2{
    1684, 0, 512, 1024, 1028, kNone, 1541, {{{1542, kNoBonus}, {1543, kNoBonus}, {}}}, 1544, kNone, kNone};
inline constexpr CResultSettingLayout kResultSetting1684{
    1684, 0,    512,  1024, 1028, kNone, kNone, {{{1542, 10'000}, {1543, 1'000'000}, {1544, 1'000'000}}},
    1545, 1548, kNone};
inline constexpr CResultSettingLayout kResultSetting1428{1428,  0,  256,   512,  516, 772,
                                                         kNone, {}, kNone, 1292, 1284};

// Into the current block; every field the layout does not name keeps its value.
void carryOver(const CResultSettingLayout& layout, const CBlock& old, CResultSetting& result);

} // namespace Fenmoor::Legacy
