#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Fenmoor {
struct CResultInfo;
struct CResultSetting;
} // namespace Fenmoor

namespace Fenmoor::Actor {
class CActorStatus;
}

// The blocks of format version 5 whose layouts differ from the current ones: the actor status
// (the first 244 bytes of the current one), the stored result and the result hand-over block.
namespace Fenmoor::Version5 {

struct CActorStatus {
    static constexpr uint32_t kValueCount = 16;
    static constexpr uint32_t kMovableCellCount = 16;
    // Movable-cell entries 9 to 15 meant nothing yet.
    static constexpr uint32_t kCarriedMovableCells = 9;

    uint32_t direction = 4;
    int32_t turnCount = 1;
    int32_t level = 1;
    float maxLife = 100.0f;
    float life = 100.0f;
    float maxHungerPoint = 100.0f;
    float hungerPoint = 100.0f;
    int32_t maxForce = 8;
    int32_t force = 1;
    float baseAttack = 0.0f;
    float attack = 8.0f;
    float baseDefense = 0.0f;
    float defense = 1.0f;
    float power = 0.0f;
    int32_t maxPower = 0; // never carried over
    int32_t exp = 0;
    uint32_t category = 0;
    uint32_t stabilityState = 0;
    std::array<uint8_t, kMovableCellCount> movableCells{};
    uint8_t visible = 1;
    std::array<uint8_t, kValueCount> boolValues{};
    std::array<uint8_t, 3> padding{};
    std::array<int32_t, kValueCount> intValues{};
    std::array<float, kValueCount> floatValues{};
    float scale = 1.2f;
    uint32_t targetUniqueID = 0;
};

static_assert(sizeof(CActorStatus) == 244 && std::is_trivially_copyable_v<CActorStatus>);
static_assert(offsetof(CActorStatus, maxPower) == 56 && offsetof(CActorStatus, exp) == 60);
static_assert(offsetof(CActorStatus, movableCells) == 72 && offsetof(CActorStatus, visible) == 88);
static_assert(offsetof(CActorStatus, boolValues) == 89 && offsetof(CActorStatus, intValues) == 108);
static_assert(offsetof(CActorStatus, floatValues) == 172 && offsetof(CActorStatus, scale) == 236);
static_assert(offsetof(CActorStatus, targetUniqueID) == 240);

// A stored result of version 5, 9,232 bytes.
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
    char16_t weaponSigns[1024]{}; // not carried over, nor the other sign lists
    char16_t shieldName[128]{};
    char16_t shieldSigns[1024]{};
    char16_t amuletName[128]{};
    char16_t amuletSigns[1024]{};
    uint8_t retired = 0;
    uint8_t returned = 0;
    uint8_t cleared = 0;
    uint8_t dead = 0;
    int32_t lastFloorNumber = 0;
    char16_t lastFloorName[128]{};
    char16_t causeText[128]{};
    char16_t backgroundPath[128]{}; // not carried over
    float elapsedSeconds = 0.0f;
    int32_t frameCount = 0;
    std::array<uint8_t, 512> reserved{};
};

static_assert(sizeof(CResultInfo) == 9232 && std::is_trivially_copyable_v<CResultInfo>);
static_assert(offsetof(CResultInfo, status) == 268 && offsetof(CResultInfo, damageSourceName) == 512);
static_assert(offsetof(CResultInfo, weaponSigns) == 1280 && offsetof(CResultInfo, shieldName) == 3328);
static_assert(offsetof(CResultInfo, amuletName) == 5632 && offsetof(CResultInfo, retired) == 7936);
static_assert(offsetof(CResultInfo, lastFloorNumber) == 7940 && offsetof(CResultInfo, causeText) == 8200);
static_assert(offsetof(CResultInfo, elapsedSeconds) == 8712 && offsetof(CResultInfo, reserved) == 8720);

// The result hand-over block of version 5, 1,428 bytes.
struct CResultSetting {
    char16_t damageSourceName[128]{};
    char16_t damageName[128]{};
    int32_t lastFloorNumber = 0;
    char16_t lastFloorName[128]{};
    char16_t cause[128]{};
    char16_t background[128]{}; // not carried over
    uint8_t returned = 0;
    uint8_t retired = 0;
    uint8_t cleared = 0;
    uint8_t dead = 0;
    int32_t clearBonus = 0;
    int32_t nextScene = 0;
    uint32_t reservedAfterNextScene = 0;
    std::array<uint8_t, 128> reserved{};
};

static_assert(sizeof(CResultSetting) == 1428 && std::is_trivially_copyable_v<CResultSetting>);
static_assert(offsetof(CResultSetting, lastFloorNumber) == 512 && offsetof(CResultSetting, cause) == 772);
static_assert(offsetof(CResultSetting, returned) == 1284 && offsetof(CResultSetting, clearBonus) == 1288);
static_assert(offsetof(CResultSetting, nextScene) == 1292 && offsetof(CResultSetting, reserved) == 1300);

// Into an actor's status: the setters in the order that lets each clamp against the value set
// before it, movable-cell entries 0 to 8, the copied fields. The script values stay as the
// actor's setup gave them.
void carryOver(const CActorStatus& old, Actor::CActorStatus& status);
// Into the zeroed status of a result record: the same setters and copies and the script values,
// no movable cells; then life, hunger points and power stored as the old values held to the
// record's own limits.
void carryOverIntoRecord(const CActorStatus& old, Actor::CActorStatus& status);
// A stored result into a cleared current record: the 64 units of the name, the status, the texts
// (the cause too), the outcome flags and the time as stored. Sign lists and background stay
// empty.
void convert(const CResultInfo& old, Fenmoor::CResultInfo& record);
// Into the current block: texts, floor number, the four outcome flags, the clear bonus and the
// next scene. Every other field keeps its value.
void carryOver(const CResultSetting& old, Fenmoor::CResultSetting& result);

} // namespace Fenmoor::Version5
