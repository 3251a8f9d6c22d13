#include "game/save/legacy/LegacyResultBlocks.h"

#include "game/data/game/ResultInfo.h"
#include "game/data/setting/SettingBlocks.h"
#include "game/save/legacy/LegacyGameSerializer.h"

#include <cmath>
#include <iterator>

namespace Fenmoor {

namespace {

using Serializer = CLegacyGameSerializer;

// What a stored result of version 2 or 3 shares: everything up to the last floor name.
template <typename Old> void convertCommon(const Old& old, CResultInfo& record, bool anyClear) {
    record.clear();
    record.valid = old.valid;
    record.score = old.score;
    record.money = old.money;
    Serializer::copyText(record.playerName, old.playerName, 64);
    // The version's own status block (found by its namespace).
    carryOverIntoRecord(old.status, record.status);
    Serializer::copyRecordText(record.damageSourceName, old.damageSourceName,
                               std::size(old.damageSourceName));
    Serializer::copyRecordText(record.damageName, old.damageName, std::size(old.damageName));
    Serializer::copyRecordText(record.weaponName, old.weaponName, std::size(old.weaponName));
    Serializer::copyRecordText(record.shieldName, old.shieldName, std::size(old.shieldName));
    Serializer::copyRecordText(record.amuletName, old.amuletName, std::size(old.amuletName));
    record.lastFloorNumber = old.lastFloorNumber;
    Serializer::copyRecordText(record.lastFloorName, old.lastFloorName, std::size(old.lastFloorName));
    Serializer::applyRankingOutcome(record, old.retired, old.returned, anyClear, old.meltdown != 0);
}

// The time of the run. A time the file cannot hold (NaN, infinite, negative) is no time: the
// result screen turns it into minutes and seconds.
template <typename Old> void convertTime(const Old& old, CResultInfo& record) {
    record.elapsedSeconds =
        std::isfinite(old.elapsedSeconds) && old.elapsedSeconds >= 0.0f ? old.elapsedSeconds : 0.0f;
    record.frameCount = old.frameCount;
}

// The three texts and the floor number every old result hand-over block carries.
template <typename Old> void carryOverTexts(const Old& old, CResultSetting& result) {
    Serializer::copyRecordText(result.damageSourceName, old.damageSourceName,
                               std::size(old.damageSourceName));
    Serializer::copyRecordText(result.damageName, old.damageName, std::size(old.damageName));
    Serializer::copyRecordText(result.lastFloorName, old.lastFloorName, std::size(old.lastFloorName));
    result.lastFloorNumber = old.lastFloorNumber;
}

} // namespace

namespace Version1 {

void carryOver(const CResultSetting& old, Fenmoor::CResultSetting& result) {
    // Of each 256-unit text the first 128 units reach the 128-unit field, which keeps 127.
    Serializer::copyRecordText(result.damageSourceName, old.damageSourceName, 128);
    Serializer::copyRecordText(result.damageName, old.damageName, 128);
    Serializer::copyRecordText(result.lastFloorName, old.lastFloorName, 128);
    result.lastFloorNumber = old.lastFloorNumber;
    const bool retired = old.retired != 0;
    const bool cleared = old.cleared != 0 || old.secondClear != 0;
    result.retired = retired ? 1 : 0;
    result.cleared = cleared ? 1 : 0;
    result.dead = !retired && !cleared ? 1 : 0;
    if (old.meltdown != 0) {
        result.setMeltdown();
    }
}

} // namespace Version1

namespace Version2 {

void convert(const CResultInfo& old, Fenmoor::CResultInfo& record) {
    convertCommon(old, record, old.cleared != 0 || old.secondClear != 0);
}

void carryOverVersion2(const CResultSetting& old, Fenmoor::CResultSetting& result) {
    using namespace Version2Outcome;
    carryOverTexts(old, result);
    const bool retired = old.outcome[kRetired] != 0;
    const bool cleared = old.outcome[kCleared] != 0 || old.outcome[kSecondClear] != 0;
    result.retired = retired ? 1 : 0;
    result.cleared = cleared ? 1 : 0;
    result.dead = !retired && !cleared ? 1 : 0;
    if (old.outcome[kMeltdown] != 0) {
        result.setMeltdown();
    }
}

void carryOverVersion3(const CResultSetting& old, Fenmoor::CResultSetting& result) {
    using namespace Version3Outcome;
    carryOverTexts(old, result);
    // In this order, as the scripts' clear calls would have set them: a later clear wins.
    const struct {
        size_t index;
        int32_t bonus;
    } clears[] = {
        {kClearedBonus10000, 10'000}, {kClearedBonus1000000, 1'000'000}, {kTimeTrialCleared, 1'000'000}};
    for (const auto& clear : clears) {
        if (old.outcome[clear.index] != 0) {
            result.cleared = 1;
            result.clearBonus = clear.bonus;
        }
    }
    if (old.outcome[kMeltdown] != 0) {
        result.setMeltdown();
    }
    result.nextScene = old.nextScene;
}

} // namespace Version2

namespace Version3 {

void convert(const CResultInfo& old, Fenmoor::CResultInfo& record) {
    convertCommon(old, record, old.cleared != 0 || old.secondClear != 0 || old.thirdClear != 0);
    convertTime(old, record);
}

void carryOver(const CDungeonSetting& old, Fenmoor::CDungeonSetting& dungeon) {
    dungeon.resume = old.flag;
}

} // namespace Version3

namespace Version4 {

void convert(const CResultInfo& old, Fenmoor::CResultInfo& record) {
    convertCommon(old, record, old.cleared != 0 || old.secondClear != 0 || old.thirdClear != 0);
    convertTime(old, record);
}

} // namespace Version4

} // namespace Fenmoor
