#pragma once

#include "engine/serialization/FixedText.h"
#include "game/actor/ActorStatus.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

namespace Fenmoor {

class CGameDataManager;
struct CResultSetting;

struct CResultInfo;

// What the end of a run hands to its record; the result scene gathers it from the services.
struct CRunEnd {
    // The result hand-over block the scripts filled.
    const CResultSetting& setting;
    // The setting data's in-memory record slot: when set, the record shown is a copy of it and
    // nothing else is read.
    const CResultInfo* recordToShow = nullptr;
    // Money, the dungeon frame counter, the player and the rankings.
    CGameDataManager& gameData;
    // The current replay record's dungeon script path: the ranking the record goes into.
    std::u16string rankingKey;
    // The time value of the replay controller's current frame, when it has one.
    std::optional<float> elapsedSeconds;
};

// The record of one ended expedition: who played, how it ended, where, with what score, status
// and equipment. Rankings and replays store it as its 9,800-byte image, so the fields below are
// a file format: texts are UTF-16 arrays ending inside the field, numbers little-endian. It is
// copied whole, bytes behind each text's terminator included, by the implicit copy.
struct CResultInfo {
    using Name = Tavrin::Serialization::FixedText<128>;
    using SignText = Tavrin::Serialization::FixedText<1024>;

    // The line break inside the equipment's sign lines, so that their second line starts under
    // the first in the details window.
    static constexpr const char16_t* kSignLineBreak = u"\n<#100.0:POSX>";
    static constexpr int32_t kScorePerFloor = 5000;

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
    int32_t lastFloorNumber = 0; // 0 or less: no floor number is shown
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

    // Fills the record from the run that just ended. With a record to show, the record becomes
    // its copy and true is returned: nothing else is read and no ranking changes. Otherwise the
    // player's equipment is identified, the record is built from the hand-over block, the game
    // data and the player, and merged into the ranking of `rankingKey`; false.
    bool fillFromRun(const CRunEnd& run);

    // (lastFloorNumber - 1) x 5,000 + money + clearBonus + the total price of everything the
    // player carries, summed in 64 bits (script-set bonuses and prices can pass the 32-bit
    // range) and held to 0..INT32_MAX.
    int32_t computeScore(int32_t clearBonus, const CGameDataManager& gameData) const;
};

static_assert(std::is_trivially_copyable_v<CResultInfo> && std::is_standard_layout_v<CResultInfo>);
static_assert(sizeof(Actor::CActorStatus) == 552);
static_assert(sizeof(CResultInfo) == 9800);
static_assert(offsetof(CResultInfo, valid) == 0);
static_assert(offsetof(CResultInfo, score) == 4);
static_assert(offsetof(CResultInfo, money) == 8);
static_assert(offsetof(CResultInfo, playerName) == 12);
static_assert(offsetof(CResultInfo, status) == 268);
static_assert(offsetof(CResultInfo, damageSourceName) == 820);
static_assert(offsetof(CResultInfo, damageName) == 1076);
static_assert(offsetof(CResultInfo, weaponName) == 1332);
static_assert(offsetof(CResultInfo, weaponSigns) == 1588);
static_assert(offsetof(CResultInfo, shieldName) == 3636);
static_assert(offsetof(CResultInfo, shieldSigns) == 3892);
static_assert(offsetof(CResultInfo, amuletName) == 5940);
static_assert(offsetof(CResultInfo, amuletSigns) == 6196);
static_assert(offsetof(CResultInfo, retired) == 8244);
static_assert(offsetof(CResultInfo, returned) == 8245);
static_assert(offsetof(CResultInfo, cleared) == 8246);
static_assert(offsetof(CResultInfo, dead) == 8247);
static_assert(offsetof(CResultInfo, drawScreenShot) == 8248);
static_assert(offsetof(CResultInfo, lastFloorNumber) == 8252);
static_assert(offsetof(CResultInfo, lastFloorName) == 8256);
static_assert(offsetof(CResultInfo, causeText) == 8512);
static_assert(offsetof(CResultInfo, backgroundPath) == 8768);
static_assert(offsetof(CResultInfo, fullText) == 9024);
static_assert(offsetof(CResultInfo, elapsedSeconds) == 9280);
static_assert(offsetof(CResultInfo, frameCount) == 9284);
static_assert(offsetof(CResultInfo, reserved) == 9288);

} // namespace Fenmoor
