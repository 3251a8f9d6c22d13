#pragma once

#include "engine/serialization/FixedText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Fenmoor {

// The scene hand-over blocks: plain byte images that the game serializer stores raw. Texts
// are 128 UTF-16 units, zero-filled.
using SettingText = Tavrin::Serialization::FixedText<128>;

// Which dungeon the dungeon scene starts, or which suspended expedition it resumes.
struct CDungeonSetting {
    uint8_t resume = 0;                // 1: resume the suspended expedition of `slot`
    std::array<uint8_t, 3> reserved{}; // padding
    int32_t slot = 0;                  // save slot to resume from (negative: a developer file)
    SettingText dungeonScriptPath;
};

// The adventure script the adventure scene plays, and the scene after it.
struct CADVSetting {
    SettingText scriptFilePath;
    int32_t nextScene = 0;
};

// The movie the movie scene shows, and the scene after it (0: back to the caller).
struct CMovieSetting {
    SettingText movieFilePath;
    int32_t nextScene = 0;
};

// How the world map starts, and where an expedition came from and goes to.
struct CWorldMapSetting {
    int32_t bootMode = 0;
    SettingText previousDungeonScriptPath;
    SettingText nextDungeonScriptPath;
};

// How an expedition ended, for the result scene.
struct CResultSetting {
    SettingText damageSourceName;
    SettingText damageName;
    int32_t lastFloorNumber = 0;
    SettingText lastFloorName;
    SettingText cause;
    SettingText background;
    SettingText fullText;
    uint8_t returned = 0;
    uint8_t retired = 0;
    uint8_t cleared = 0;
    uint8_t dead = 0;
    int32_t clearBonus = 0;
    uint8_t drawScreenShot = 0;
    std::array<uint8_t, 3> reservedAfterDrawScreenShot{};
    int32_t nextScene = 0;
    // Where the record to show would be: that reference lives only in memory (see
    // CSettingDataManager), so this slot is always 0 and never read.
    uint32_t recordToShowSlot = 0;
    // Kept as they lie; nothing interprets them.
    std::array<uint8_t, 128> reserved{};

    // Every field up to the reserved bytes zero, then draw-screenshot := 1.
    void clear();
    // The outcome of a reactor meltdown: dead, no other outcome, no bonus, its cause and
    // background. The other texts stay.
    void setMeltdown();
};

static_assert(std::is_trivially_copyable_v<CDungeonSetting> && sizeof(CDungeonSetting) == 264);
static_assert(offsetof(CDungeonSetting, resume) == 0 && offsetof(CDungeonSetting, slot) == 4);
static_assert(offsetof(CDungeonSetting, dungeonScriptPath) == 8);

static_assert(std::is_trivially_copyable_v<CADVSetting> && sizeof(CADVSetting) == 260);
static_assert(offsetof(CADVSetting, scriptFilePath) == 0 && offsetof(CADVSetting, nextScene) == 256);

static_assert(std::is_trivially_copyable_v<CMovieSetting> && sizeof(CMovieSetting) == 260);
static_assert(offsetof(CMovieSetting, movieFilePath) == 0 && offsetof(CMovieSetting, nextScene) == 256);

static_assert(std::is_trivially_copyable_v<CWorldMapSetting> && sizeof(CWorldMapSetting) == 516);
static_assert(offsetof(CWorldMapSetting, bootMode) == 0);
static_assert(offsetof(CWorldMapSetting, previousDungeonScriptPath) == 4);
static_assert(offsetof(CWorldMapSetting, nextDungeonScriptPath) == 260);

static_assert(std::is_trivially_copyable_v<CResultSetting> && sizeof(CResultSetting) == 1688);
static_assert(offsetof(CResultSetting, damageSourceName) == 0);
static_assert(offsetof(CResultSetting, damageName) == 256);
static_assert(offsetof(CResultSetting, lastFloorNumber) == 512);
static_assert(offsetof(CResultSetting, lastFloorName) == 516);
static_assert(offsetof(CResultSetting, cause) == 772);
static_assert(offsetof(CResultSetting, background) == 1028);
static_assert(offsetof(CResultSetting, fullText) == 1284);
static_assert(offsetof(CResultSetting, returned) == 1540);
static_assert(offsetof(CResultSetting, retired) == 1541);
static_assert(offsetof(CResultSetting, cleared) == 1542);
static_assert(offsetof(CResultSetting, dead) == 1543);
static_assert(offsetof(CResultSetting, clearBonus) == 1544);
static_assert(offsetof(CResultSetting, drawScreenShot) == 1548);
static_assert(offsetof(CResultSetting, nextScene) == 1552);
static_assert(offsetof(CResultSetting, recordToShowSlot) == 1556);
static_assert(offsetof(CResultSetting, reserved) == 1560);

} // namespace Fenmoor
