#pragma once

#include "game/save/legacy/Version3Blocks.h"
#include "game/save/legacy/Version4Blocks.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Fenmoor {
struct CResultInfo;
struct CResultSetting;
struct CDungeonSetting;
} // namespace Fenmoor

// The result records and hand-over blocks of the older formats: the stored ranking entries of
// versions 2 to 4, the result hand-over blocks of versions 1 to 4 and the shorter dungeon block
// of versions 3 and 4. Each is read raw into a zeroed block and converted into the current
// record; every text is cut to the current field (127 units) and terminated.

namespace Fenmoor::Version1 {

// The result hand-over block of version 1, 1,544 bytes: texts of 256 units and four outcome
// bytes.
struct CResultSetting {
    char16_t damageSourceName[256]{};
    char16_t damageName[256]{};
    int32_t lastFloorNumber = 0;
    char16_t lastFloorName[256]{};
    uint8_t retired = 0;
    uint8_t cleared = 0;
    uint8_t secondClear = 0;
    uint8_t meltdown = 0;
};

static_assert(sizeof(CResultSetting) == 1544 && std::is_trivially_copyable_v<CResultSetting>);
static_assert(offsetof(CResultSetting, lastFloorNumber) == 1024 &&
              offsetof(CResultSetting, lastFloorName) == 1028);
static_assert(offsetof(CResultSetting, retired) == 1540 && offsetof(CResultSetting, meltdown) == 1543);

// Into the current block: the texts (their first 128 units, cut to 127), the floor number,
// retired, cleared (either clear byte; no bonus), dead (none of the three), then a meltdown's
// outcome. Every other field keeps its value.
void carryOver(const CResultSetting& old, Fenmoor::CResultSetting& result);

} // namespace Fenmoor::Version1

namespace Fenmoor::Version2 {

// A stored result of version 2, 2,392 bytes.
struct CResultInfo {
    uint8_t valid = 0;
    std::array<uint8_t, 3> reservedAfterValid{};
    int32_t score = 0;
    int32_t money = 0;
    char16_t playerName[128]{}; // only the first 64 units are carried over
    Version3::CActorStatus status;
    char16_t damageSourceName[128]{};
    char16_t damageName[128]{};
    char16_t weaponName[128]{};
    char16_t shieldName[128]{};
    char16_t amuletName[128]{};
    uint8_t retired = 0;
    uint8_t returned = 0;
    uint8_t cleared = 0;
    uint8_t secondClear = 0;
    uint8_t meltdown = 0;
    std::array<uint8_t, 3> reservedAfterMeltdown{};
    int32_t lastFloorNumber = 0;
    char16_t lastFloorName[128]{};
    std::array<uint8_t, 512> reserved{};
};

static_assert(sizeof(CResultInfo) == 2392 && std::is_trivially_copyable_v<CResultInfo>);
static_assert(offsetof(CResultInfo, playerName) == 12 && offsetof(CResultInfo, status) == 268);
static_assert(offsetof(CResultInfo, damageSourceName) == 332 && offsetof(CResultInfo, amuletName) == 1356);
static_assert(offsetof(CResultInfo, retired) == 1612 && offsetof(CResultInfo, meltdown) == 1616);
static_assert(offsetof(CResultInfo, lastFloorNumber) == 1620 && offsetof(CResultInfo, lastFloorName) == 1624);
static_assert(offsetof(CResultInfo, reserved) == 1880);

// The result hand-over block of versions 2 to 4, 1,684 bytes: texts of 256 units, then six
// outcome bytes whose meaning changed after version 2 (the two tables below), the next scene and
// bytes nothing reads.
struct CResultSetting {
    char16_t damageSourceName[256]{};
    char16_t damageName[256]{};
    int32_t lastFloorNumber = 0;
    char16_t lastFloorName[256]{};
    std::array<uint8_t, 6> outcome{};
    std::array<uint8_t, 2> reservedAfterOutcome{};
    int32_t nextScene = 0; // read by versions 3 and 4 only
    std::array<uint8_t, 132> reserved{};
};

static_assert(sizeof(CResultSetting) == 1684 && std::is_trivially_copyable_v<CResultSetting>);
static_assert(offsetof(CResultSetting, damageName) == 512 &&
              offsetof(CResultSetting, lastFloorNumber) == 1024);
static_assert(offsetof(CResultSetting, lastFloorName) == 1028 && offsetof(CResultSetting, outcome) == 1540);
static_assert(offsetof(CResultSetting, nextScene) == 1548 && offsetof(CResultSetting, reserved) == 1552);

// The outcome bytes as version 2 wrote them (index into `outcome`; byte 0 is not read).
namespace Version2Outcome {
inline constexpr size_t kRetired = 1;
inline constexpr size_t kCleared = 2;
inline constexpr size_t kSecondClear = 3;
inline constexpr size_t kMeltdown = 4;
} // namespace Version2Outcome

// The outcome bytes as versions 3 and 4 wrote them (bytes 0 and 1 are not carried over).
namespace Version3Outcome {
inline constexpr size_t kClearedBonus10000 = 2;
inline constexpr size_t kClearedBonus1000000 = 3;
inline constexpr size_t kTimeTrialCleared = 4; // also a bonus of 1,000,000
inline constexpr size_t kMeltdown = 5;
} // namespace Version3Outcome

// A stored result into a cleared current record: the 64 units of the name, the status with
// base and current attack alike, the texts, how the run ended (dead when neither retired,
// returned nor cleared; a meltdown also dead with its cause and background).
void convert(const CResultInfo& old, Fenmoor::CResultInfo& record);

// Version 2's meaning into the current block: texts, floor number, retired, cleared (either
// clear byte), dead (neither retired nor cleared), then a meltdown's outcome. Every other field
// keeps its value.
void carryOverVersion2(const CResultSetting& old, Fenmoor::CResultSetting& result);
// The meaning of versions 3 and 4: texts, floor number, the three clears with their bonuses
// (10,000, then 1,000,000, then 1,000,000, so a later one wins), a meltdown's outcome, the next
// scene. Every other field keeps its value.
void carryOverVersion3(const CResultSetting& old, Fenmoor::CResultSetting& result);

} // namespace Fenmoor::Version2

namespace Fenmoor::Version3 {

// A stored result of version 3, 2,404 bytes: version 2's entry with a 64-unit name, the time
// of the run and a third clear flag.
struct CResultInfo {
    uint8_t valid = 0;
    std::array<uint8_t, 3> reservedAfterValid{};
    int32_t score = 0;
    int32_t money = 0;
    char16_t playerName[64]{};
    std::array<uint8_t, 128> reservedAfterName{};
    CActorStatus status;
    char16_t damageSourceName[128]{};
    char16_t damageName[128]{};
    char16_t weaponName[128]{};
    char16_t shieldName[128]{};
    char16_t amuletName[128]{};
    uint8_t retired = 0;
    uint8_t returned = 0;
    uint8_t cleared = 0;
    uint8_t secondClear = 0;
    uint8_t meltdown = 0;
    std::array<uint8_t, 3> reservedAfterMeltdown{};
    int32_t lastFloorNumber = 0;
    char16_t lastFloorName[128]{};
    float elapsedSeconds = 0.0f;
    int32_t frameCount = 0;
    uint8_t thirdClear = 0;
    std::array<uint8_t, 515> reserved{};
};

static_assert(sizeof(CResultInfo) == 2404 && std::is_trivially_copyable_v<CResultInfo>);
static_assert(offsetof(CResultInfo, playerName) == 12 && offsetof(CResultInfo, status) == 268);
static_assert(offsetof(CResultInfo, damageSourceName) == 332 && offsetof(CResultInfo, amuletName) == 1356);
static_assert(offsetof(CResultInfo, retired) == 1612 && offsetof(CResultInfo, meltdown) == 1616);
static_assert(offsetof(CResultInfo, lastFloorNumber) == 1620 && offsetof(CResultInfo, lastFloorName) == 1624);
static_assert(offsetof(CResultInfo, elapsedSeconds) == 1880 && offsetof(CResultInfo, thirdClear) == 1888);

// The dungeon hand-over block of versions 3 and 4, 258 bytes: the flag, a padding byte, the
// dungeon script path. Only the flag is carried over.
struct CDungeonSetting {
    uint8_t flag = 0;
    uint8_t reservedAfterFlag = 0;
    char16_t dungeonScriptPath[128]{};
};

static_assert(sizeof(CDungeonSetting) == 258 && std::is_trivially_copyable_v<CDungeonSetting>);
static_assert(offsetof(CDungeonSetting, dungeonScriptPath) == 2);

// As version 2's entry, with the time of the run and any of three clear flags.
void convert(const CResultInfo& old, Fenmoor::CResultInfo& record);
// The flag becomes the first byte of the current block.
void carryOver(const CDungeonSetting& old, Fenmoor::CDungeonSetting& dungeon);

} // namespace Fenmoor::Version3

namespace Fenmoor::Version4 {

// A stored result of version 4, 2,560 bytes: version 3's entry with a 128-unit name and the
// 220-byte status block.
struct CResultInfo {
    uint8_t valid = 0;
    std::array<uint8_t, 3> reservedAfterValid{};
    int32_t score = 0;
    int32_t money = 0;
    char16_t playerName[128]{}; // only the first 64 units are carried over
    CActorStatus status;
    char16_t damageSourceName[128]{};
    char16_t damageName[128]{};
    char16_t weaponName[128]{};
    char16_t shieldName[128]{};
    char16_t amuletName[128]{};
    uint8_t retired = 0;
    uint8_t returned = 0;
    uint8_t cleared = 0;
    uint8_t secondClear = 0;
    uint8_t meltdown = 0;
    std::array<uint8_t, 3> reservedAfterMeltdown{};
    int32_t lastFloorNumber = 0;
    char16_t lastFloorName[128]{};
    float elapsedSeconds = 0.0f;
    int32_t frameCount = 0;
    uint8_t thirdClear = 0;
    std::array<uint8_t, 515> reserved{};
};

static_assert(sizeof(CResultInfo) == 2560 && std::is_trivially_copyable_v<CResultInfo>);
static_assert(offsetof(CResultInfo, playerName) == 12 && offsetof(CResultInfo, status) == 268);
static_assert(offsetof(CResultInfo, damageSourceName) == 488 && offsetof(CResultInfo, amuletName) == 1512);
static_assert(offsetof(CResultInfo, retired) == 1768 && offsetof(CResultInfo, meltdown) == 1772);
static_assert(offsetof(CResultInfo, lastFloorNumber) == 1776 && offsetof(CResultInfo, lastFloorName) == 1780);
static_assert(offsetof(CResultInfo, elapsedSeconds) == 2036 && offsetof(CResultInfo, thirdClear) == 2044);

// The dungeon hand-over block kept version 3's layout.
using CDungeonSetting = Version3::CDungeonSetting;

// As version 3's entry, its status through the 220-byte block's carry-over.
void convert(const CResultInfo& old, Fenmoor::CResultInfo& record);

} // namespace Fenmoor::Version4
