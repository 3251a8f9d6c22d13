#pragma once

#include "engine/serialization/FixedText.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Tavrin::Serialization {
class TvSerializer;
}

namespace Fenmoor::Dungeon {

// The floor's fixed settings, stored raw (3,892 bytes, little-endian) in the floor state file.
// Wide texts hold at most 127 units and a terminator. Stored flags are bytes, not bool: a file
// may hold any byte there, and reading it into a bool would be undefined. The padding bytes
// mean nothing; a new block has them zero and a reader ignores them.
struct CFloorData {
    using Path = Tavrin::Serialization::FixedText<128>;

    uint32_t backgroundColor = 0; // 0xAARRGGBB
    Path floorScriptPath;
    Path clearEventScriptPath;
    Path floorDirectory; // the floor script's directory, ending with "/"
    Path resourceDirectory;
    Path dungeonScriptPath; // the expedition's dungeon
    Path reserved0;
    Path reserved1;
    int32_t floorNumber = -1;
    int32_t floorType = 0; // 2 turns enemy auto-generation off
    int32_t prevSceneType = 0;
    int32_t nextSceneType = 0;
    Path prevDungeonScriptPath;
    Path nextDungeonScriptPath;
    Path dropTableFilePath;
    Path reserved2;
    Path floorBGMFilePath;
    Path currentBGMFilePath;
    Path backMovieFilePath;
    Path mapEffectFilePath;
    uint8_t miniMapShown = 1;
    uint8_t padding0[3] = {};
    float miniMapOffsetX = 0.0f;
    float miniMapOffsetY = 0.0f;
    uint8_t darknessEnabled = 1;
    uint8_t robber = 0;
    uint8_t padding1[2] = {};
    int32_t maxAutoGenerateEnemyCount = 0;
    int32_t enemyAutoGenerateTurnCount = 0;
    uint8_t brightFloor = 0;
    uint8_t padding2[3] = {};
    int32_t wallType = 2;

    // The block as stored: its 3,892 bytes appended, or copied from the read position. A block
    // read from a file has the last unit of each text forced to 0, so every text ends inside
    // its field.
    static void write(Tavrin::Serialization::TvSerializer& serializer, const CFloorData& data);
    static void read(Tavrin::Serialization::TvSerializer& serializer, CFloorData& data);

    bool isMiniMapShown() const { return miniMapShown != 0; }
    bool isDarknessEnabled() const { return darknessEnabled != 0; }
    bool isRobber() const { return robber != 0; }
    bool isBrightFloor() const { return brightFloor != 0; }
};

static_assert(std::is_trivially_copyable_v<CFloorData> && std::is_standard_layout_v<CFloorData>);
static_assert(sizeof(CFloorData) == 3892);
static_assert(offsetof(CFloorData, floorScriptPath) == 4);
static_assert(offsetof(CFloorData, clearEventScriptPath) == 260);
static_assert(offsetof(CFloorData, floorDirectory) == 516);
static_assert(offsetof(CFloorData, resourceDirectory) == 772);
static_assert(offsetof(CFloorData, dungeonScriptPath) == 1028);
static_assert(offsetof(CFloorData, floorNumber) == 1796);
static_assert(offsetof(CFloorData, floorType) == 1800);
static_assert(offsetof(CFloorData, prevSceneType) == 1804);
static_assert(offsetof(CFloorData, nextSceneType) == 1808);
static_assert(offsetof(CFloorData, prevDungeonScriptPath) == 1812);
static_assert(offsetof(CFloorData, nextDungeonScriptPath) == 2068);
static_assert(offsetof(CFloorData, dropTableFilePath) == 2324);
static_assert(offsetof(CFloorData, floorBGMFilePath) == 2836);
static_assert(offsetof(CFloorData, currentBGMFilePath) == 3092);
static_assert(offsetof(CFloorData, backMovieFilePath) == 3348);
static_assert(offsetof(CFloorData, mapEffectFilePath) == 3604);
static_assert(offsetof(CFloorData, miniMapShown) == 3860);
static_assert(offsetof(CFloorData, miniMapOffsetX) == 3864);
static_assert(offsetof(CFloorData, miniMapOffsetY) == 3868);
static_assert(offsetof(CFloorData, darknessEnabled) == 3872);
static_assert(offsetof(CFloorData, robber) == 3873);
static_assert(offsetof(CFloorData, maxAutoGenerateEnemyCount) == 3876);
static_assert(offsetof(CFloorData, enemyAutoGenerateTurnCount) == 3880);
static_assert(offsetof(CFloorData, brightFloor) == 3884);
static_assert(offsetof(CFloorData, wallType) == 3888);

} // namespace Fenmoor::Dungeon
