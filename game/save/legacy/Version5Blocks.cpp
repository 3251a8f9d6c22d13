/*
 * Carries blocks already read raw from a version 5 save into the current actor status, result
 * record and result hand-over block. Both status forms share one run of setters, then part: an
 * actor gets its movable cells, a record gets the script values and its vitals stored once more. A
 * stored result is converted into a cleared record and uses the record form for its status, while
 * the hand-over block is written over whatever the target holds. These functions report no
 * failure, so the caller must have checked the read before.
 */
#include "game/save/legacy/Version5Blocks.h"

#include "game/actor/ActorStatus.h"
#include "game/data/game/ResultInfo.h"
#include "game/data/setting/SettingBlocks.h"
#include "game/save/legacy/LegacyGameSerializer.h"

#include <cmath>
#include <iterator>

namespace Fenmoor::Version5 {

namespace {

using Serializer = CLegacyGameSerializer;

// What both forms share, up to the script values.
void carryOverCommon(const CActorStatus& old, Actor::CActorStatus& status) {
    status.setDirection(static_cast<int32_t>(old.direction));
    status.setTurnCount(old.turnCount);
    status.setLevel(old.level);
    // Each maximum goes before its current value. With an old life of 150 of 150 and a status
    // still at a maximum of 100, setting life first would clamp it to 100.
    status.setMaxLife(old.maxLife);
    status.setLife(old.life);
    status.setMaxHungerPoint(old.maxHungerPoint);
    status.setHungerPoint(old.hungerPoint);
    status.setMaxForce(old.maxForce);
    status.setForce(old.force);
    status.setBaseAttack(old.baseAttack);
    status.setAttack(old.attack);
    status.setBaseDefense(old.baseDefense);
    status.setDefense(old.defense);
    status.setPower(old.power);
    // The block's maxPower lies between power and exp and is passed over.
    status.setEXP(old.exp);
    status.setCategory(old.category);
    status.setStabilityState(old.stabilityState);
    // Any byte other than 0 counts as visible.
    status.setVisible(old.visible != 0);
    status.setScale(old.scale);
    // The u32 of the file in the same four bytes.
    status.setTargetUniqueID(static_cast<int32_t>(old.targetUniqueID));
}

} // namespace

void carryOver(const CActorStatus& old, Actor::CActorStatus& status) {
    carryOverCommon(old, status);
    // Entries 9 to 15 of the status keep what the actor already had.
    for (uint32_t i = 0; i < CActorStatus::kCarriedMovableCells; ++i) {
        status.setMovableCellType(i, old.movableCells[i]);
    }
}

void carryOverIntoRecord(const CActorStatus& old, Actor::CActorStatus& status) {
    carryOverCommon(old, status);
    for (uint32_t i = 0; i < CActorStatus::kValueCount; ++i) {
        status.setBoolValueAt(i, old.boolValues[i] != 0);
    }
    for (uint32_t i = 0; i < CActorStatus::kValueCount; ++i) {
        status.setIntValueAt(i, old.intValues[i]);
    }
    for (uint32_t i = 0; i < CActorStatus::kValueCount; ++i) {
        status.setFloatValueAt(i, old.floatValues[i]);
    }
    // Has to come last, since the shared setters write the same three values. It takes them from
    // the old block, not from the status, so a clamp made by a setter does not carry through.
    Serializer::storeRecordVitals(status, old.life, old.hungerPoint, old.power);
}

void convert(const CResultInfo& old, Fenmoor::CResultInfo& record) {
    // Clearing comes first: it gives the status step the zeroed status it expects and empties the
    // fields that get no value below.
    record.clear();
    record.valid = old.valid;
    record.score = old.score;
    record.money = old.money;
    // Half of the 128 stored units; the other texts pass their whole array.
    Serializer::copyText(record.playerName, old.playerName, 64);
    carryOverIntoRecord(old.status, record.status);
    // std::size counts char16_t units, 128 here, where sizeof would give 256 bytes.
    Serializer::copyRecordText(record.damageSourceName, old.damageSourceName,
                               std::size(old.damageSourceName));
    Serializer::copyRecordText(record.damageName, old.damageName, std::size(old.damageName));
    Serializer::copyRecordText(record.weaponName, old.weaponName, std::size(old.weaponName));
    Serializer::copyRecordText(record.shieldName, old.shieldName, std::size(old.shieldName));
    Serializer::copyRecordText(record.amuletName, old.amuletName, std::size(old.amuletName));
    Serializer::copyRecordText(record.causeText, old.causeText, std::size(old.causeText));
    Serializer::copyRecordText(record.lastFloorName, old.lastFloorName, std::size(old.lastFloorName));
    record.retired = old.retired;
    record.returned = old.returned;
    record.cleared = old.cleared;
    record.dead = old.dead;
    record.lastFloorNumber = old.lastFloorNumber;
    // A time the file cannot hold (NaN, infinite, negative) is no time, as for the older entries.
    record.elapsedSeconds =
        std::isfinite(old.elapsedSeconds) && old.elapsedSeconds >= 0.0f ? old.elapsedSeconds : 0.0f;
    record.frameCount = old.frameCount;
}

void carryOver(const CResultSetting& old, Fenmoor::CResultSetting& result) {
    Serializer::copyRecordText(result.damageSourceName, old.damageSourceName,
                               std::size(old.damageSourceName));
    Serializer::copyRecordText(result.damageName, old.damageName, std::size(old.damageName));
    Serializer::copyRecordText(result.lastFloorName, old.lastFloorName, std::size(old.lastFloorName));
    Serializer::copyRecordText(result.cause, old.cause, std::size(old.cause));
    result.lastFloorNumber = old.lastFloorNumber;
    // Copied field by field because the layouts differ: this block stores returned before retired,
    // a stored result the other way round.
    result.returned = old.returned;
    result.retired = old.retired;
    result.cleared = old.cleared;
    result.dead = old.dead;
    result.clearBonus = old.clearBonus;
    result.nextScene = old.nextScene;
}

} // namespace Fenmoor::Version5
