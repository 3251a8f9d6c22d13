#pragma once

#include "engine/serialization/FixedText.h"
#include "game/actor/ActorStatus.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Fenmoor {

// The record of one ended expedition: who played, how it ended, where, with what score, status
// and equipment. Rankings and replays store it as its 9,800-byte image, so the fields below are
// a file format: texts are UTF-16 arrays ending inside the field, numbers little-endian.
struct CResultInfo {
    using Name = Tavrin::Serialization::FixedText<128>;
    using SignText = Tavrin::Serialization::FixedText<1024>;

    uint8_t valid = 0; // 0: an empty slot
    std::array<uint8_t, 3> reservedAfterValid{};
    int32_t score = 0;
    int32_t money = 0;
    Name playerName;
    Actor::CActorStatus status;
    Name damageSourceName;
    Name damageName;
    Name weaponName;
    SignText weaponSigns;
    Name shieldName;
    SignText shieldSigns;
    Name amuletName;
    SignText amuletSigns;
    uint8_t retired = 0;
    uint8_t returned = 0;
    uint8_t cleared = 0;
    uint8_t dead = 0;
    uint8_t drawScreenShot = 0;
    std::array<uint8_t, 3> reservedAfterDrawScreenShot{};
    int32_t lastFloorNumber = 0;
    Name lastFloorName;
    Name causeText;
    Name backgroundPath;
    Name fullText;
    float elapsedSeconds = 0.0f;
    int32_t frameCount = 0;
    std::array<uint8_t, 512> reserved{};

    // A cleared record.
    CResultInfo() { clear(); }

    // Every byte zero (the status block too, not the actor defaults), then the screenshot shown.
    void clear();
    bool isValid() const { return valid != 0; }
};

static_assert(std::is_trivially_copyable_v<CResultInfo> && std::is_standard_layout_v<CResultInfo>);
static_assert(sizeof(CResultInfo) == 9800);
static_assert(offsetof(CResultInfo, score) == 4 && offsetof(CResultInfo, money) == 8);
static_assert(offsetof(CResultInfo, playerName) == 12 && offsetof(CResultInfo, status) == 268);
static_assert(offsetof(CResultInfo, damageSourceName) == 820 && offsetof(CResultInfo, damageName) == 1076);
static_assert(offsetof(CResultInfo, weaponName) == 1332 && offsetof(CResultInfo, weaponSigns) == 1588);
static_assert(offsetof(CResultInfo, shieldName) == 3636 && offsetof(CResultInfo, shieldSigns) == 3892);
static_assert(offsetof(CResultInfo, amuletName) == 5940 && offsetof(CResultInfo, amuletSigns) == 6196);
static_assert(offsetof(CResultInfo, retired) == 8244 && offsetof(CResultInfo, dead) == 8247);
static_assert(offsetof(CResultInfo, drawScreenShot) == 8248 &&
              offsetof(CResultInfo, lastFloorNumber) == 8252);
static_assert(offsetof(CResultInfo, lastFloorName) == 8256 && offsetof(CResultInfo, causeText) == 8512);
static_assert(offsetof(CResultInfo, backgroundPath) == 8768 && offsetof(CResultInfo, fullText) == 9024);
static_assert(offsetof(CResultInfo, elapsedSeconds) == 9280 && offsetof(CResultInfo, frameCount) == 9284);
static_assert(offsetof(CResultInfo, reserved) == 9288);

} // namespace Fenmoor
