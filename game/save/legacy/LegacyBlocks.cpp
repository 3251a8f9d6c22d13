/*
 * Carries blocks of old save layouts over into the current actor status, item, result record and
 * result setting. A CBlock holds the raw bytes of one block, and a layout gives the byte offset of
 * each field that moves between formats, so one routine serves several of them. An offset of kNone
 * marks a field the format lacks, which is then skipped or derived from others. A block has to be
 * read successfully before values are taken from it. Converting a record reuses the status
 * carry-over for the status block embedded in it.
 */
#include "game/save/legacy/LegacyBlocks.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/ActorStatus.h"
#include "game/data/game/ResultInfo.h"
#include "game/data/setting/SettingBlocks.h"
#include "game/item/Item.h"
#include "game/save/legacy/LegacyGameSerializer.h"

#include <algorithm>
#include <cmath>

namespace Fenmoor::Legacy {

using Serializer = CLegacyGameSerializer;

namespace {

// The units of a text field of every old block that reach a current 128-unit field.
constexpr size_t kTextUnits = 128;
constexpr size_t kPlayerNameUnits = 64;
constexpr uint32_t kScriptValueCount = 16;
constexpr uint32_t kCarriedMovableCells = 9;

} // namespace

// A block of 600 bytes is read as two chunks of 256 and then 88 single bytes. Both loops stop at
// the first failure, which leaves the block partly filled, so its content counts only when this
// returns true.
bool CBlock::read(Tavrin::Serialization::TvSerializer& serializer) {
    // In whole chunks where it can, byte by byte for the rest.
    constexpr size_t kChunk = 256;
    size_t at = 0;
    for (; at + kChunk <= m_bytes.size() && !serializer.hasFailed(); at += kChunk) {
        std::array<uint8_t, kChunk> chunk;
        serializer.read(chunk);
        std::memcpy(m_bytes.data() + at, chunk.data(), kChunk);
    }
    for (; at < m_bytes.size() && !serializer.hasFailed(); ++at) {
        serializer.read(m_bytes[at]);
    }
    return !serializer.hasFailed();
}

// The copy has offsets of its own starting at 0, which lets a status embedded in a record be read
// with the same layout as one that stands alone. The range is not checked here: offset + size must
// lie within this block.
CBlock CBlock::part(size_t offset, size_t size) const {
    CBlock part(size);
    std::memcpy(part.m_bytes.data(), m_bytes.data() + offset, size);
    return part;
}

// The first 36 bytes, up to and including the force at 32, sit at the same place in every layout;
// what follows is found through the layout. The target decides which parts are taken: a record
// gets no movable cells but always the script values its layout has.
void carryOver(const CActorStatusLayout& layout, const CBlock& old, Actor::CActorStatus& status,
               StatusTarget target) {
    status.setDirection(static_cast<int32_t>(old.at<uint32_t>(0)));
    status.setTurnCount(old.at<int32_t>(4));
    status.setLevel(old.at<int32_t>(8));
    status.setMaxLife(old.at<float>(12));
    status.setLife(old.at<float>(16));
    status.setMaxHungerPoint(old.at<float>(20));
    status.setHungerPoint(old.at<float>(24));
    status.setMaxForce(old.at<int32_t>(28));
    status.setForce(old.at<int32_t>(32));
    const float attack = old.at<float>(layout.attack);
    const float defense = old.at<float>(layout.defense);
    // Three cases: the file has base values of its own; it has none and the one stored value
    // serves as both base and current; or, for ActorCurrentAttackOnly, the base values already in
    // the status are left alone.
    if (layout.baseAttack != kNone) {
        status.setBaseAttack(old.at<float>(layout.baseAttack));
        status.setAttack(attack);
        status.setBaseDefense(old.at<float>(layout.baseDefense));
        status.setDefense(defense);
    } else if (target != StatusTarget::ActorCurrentAttackOnly) {
        status.setBaseAttack(attack);
        status.setAttack(attack);
        status.setBaseDefense(defense);
        status.setDefense(defense);
    } else {
        status.setAttack(attack);
        status.setDefense(defense);
    }
    status.setPower(old.at<float>(layout.power));
    status.setEXP(old.at<int32_t>(layout.exp));
    status.setCategory(old.at<uint32_t>(layout.category));
    status.setStabilityState(old.at<uint32_t>(layout.stabilityState));
    status.setVisible(old.at<uint8_t>(layout.visible) != 0);
    // With neither a stored scale nor defaultScale, the status keeps the scale it came with.
    if (layout.scale != kNone) {
        status.setScale(old.at<float>(layout.scale));
    } else if (layout.defaultScale) {
        status.setScale(Actor::CActorStatus::kDefaultDrawScale);
    }
    if (layout.targetUniqueID != kNone) {
        // The u32 of the file in the same four bytes.
        status.setTargetUniqueID(static_cast<int32_t>(old.at<uint32_t>(layout.targetUniqueID)));
    }
    const bool toRecord = target == StatusTarget::Record;
    if (layout.movableCells != kNone && !toRecord) {
        for (uint32_t i = 0; i < kCarriedMovableCells; ++i) {
            status.setMovableCellType(i, old.at<uint8_t>(layout.movableCells + i));
        }
    }
    // Only the offset of the bool values is tested, so a layout that has it must give the int and
    // float offsets too. Bools take one byte each, the others four: int value 3 is at intValues +
    // 12.
    if (layout.boolValues != kNone && (toRecord || layout.scriptValuesForActors)) {
        for (uint32_t i = 0; i < kScriptValueCount; ++i) {
            status.setBoolValueAt(i, old.at<uint8_t>(layout.boolValues + i) != 0);
        }
        for (uint32_t i = 0; i < kScriptValueCount; ++i) {
            status.setIntValueAt(i, old.at<int32_t>(layout.intValues + 4 * i));
        }
        for (uint32_t i = 0; i < kScriptValueCount; ++i) {
            status.setFloatValueAt(i, old.at<float>(layout.floatValues + 4 * i));
        }
    }
    // Life, hunger and power are taken from the block once more, not from the status, and handed
    // over after all the setters have run.
    if (toRecord) {
        Serializer::storeRecordVitals(status, old.at<float>(16), old.at<float>(24),
                                      old.at<float>(layout.power));
    }
}

bool readItemBlocks(Tavrin::Serialization::TvSerializer& serializer, const CItemStatusLayout& layout,
                    Item::CItem& item) {
    // The weights follow the status directly and are read with it: a status of 100 bytes with 3
    // weights makes a block of 112, the last weight at 108. When the read fails, the item has not
    // been touched.
    CBlock old(layout.size + 4u * layout.weightCount);
    if (!old.read(serializer)) {
        return false;
    }
    Item::CItemStatus& status = item.getItemStatus();
    status.setPrice(old.at<int32_t>(0));
    status.setUnitPrice(old.at<int32_t>(4));
    status.setUseCount(old.at<uint32_t>(8));
    status.setBaseAttack(old.at<int32_t>(12));
    status.setAttack(old.at<int32_t>(16));
    status.setBaseDefense(old.at<int32_t>(20));
    status.setDefense(old.at<int32_t>(24));
    const uint32_t stored = old.at<uint32_t>(layout.slotCount);
    // When the item keeps its own slot count, the stored one only limits how many abilities are
    // copied below.
    if (!layout.keepsItemSlotCount) {
        status.setSlotCount(stored);
    }
    // The smallest count keeps both sides in bounds: the slots the old block has room for and
    // those the item now has. With 10 stored, a capacity of 8 and 6 slots on the item, 6 abilities
    // are copied. The item's count is asked for after setSlotCount, so it is the one really in
    // force.
    const uint32_t slots = std::min({stored, uint32_t{layout.slotCapacity}, status.getSlotCount()});
    for (uint32_t i = 0; i < slots; ++i) {
        status.setSlotAbility(i, old.at<uint32_t>(layout.slots + 4 * i));
    }
    // The six flags are consecutive bytes, and any value but 0 counts as set.
    status.setCurse(old.at<uint8_t>(layout.flags) != 0);
    status.setBlessed(old.at<uint8_t>(layout.flags + 1) != 0);
    status.setFrozen(old.at<uint8_t>(layout.flags + 2) != 0);
    status.setUnidentified(old.at<uint8_t>(layout.flags + 3) != 0);
    status.setItemHolder(old.at<uint8_t>(layout.flags + 4) != 0);
    status.setUseIfTaken(old.at<uint8_t>(layout.flags + 5) != 0);
    status.setAnotherOption(old.at<int32_t>(layout.anotherOption));
    if (layout.shopItemID != kNone) {
        status.setShopItemID(old.at<int32_t>(layout.shopItemID));
    }
    COriginParam& weights = item.getOriginParam();
    // Has to run before the stored weights are set. Without it, the categories from weightCount on
    // keep the weights the item already had.
    if (layout.clearsOtherWeights) {
        for (uint32_t category = 0; category < COriginParam::kCategoryCount; ++category) {
            weights.setWeight(category, 0.0f);
        }
    }
    for (uint32_t category = 0; category < layout.weightCount; ++category) {
        weights.setWeight(category, old.at<float>(layout.size + 4 * category));
    }
    return true;
}

void convert(const CResultInfoLayout& layout, const CBlock& old, CResultInfo& record) {
    // Cleared first, so that fields this layout lacks, such as the cause text or the elapsed time,
    // hold nothing from earlier use of the record.
    record.clear();
    record.valid = old.at<uint8_t>(0);
    record.score = old.at<int32_t>(4);
    record.money = old.at<int32_t>(8);
    Serializer::copyText(record.playerName, old.text(12), kPlayerNameUnits);
    carryOver(layout.status, old.part(268, layout.status.size), record.status, StatusTarget::Record);
    // Matched by position with layout.names, which must list its offsets in this order and have no
    // more than these five entries.
    Tavrin::Serialization::FixedText<128>* names[] = {&record.damageSourceName, &record.damageName,
                                                      &record.weaponName, &record.shieldName,
                                                      &record.amuletName};
    for (size_t i = 0; i < layout.names.size(); ++i) {
        Serializer::copyRecordText(*names[i], old.text(layout.names[i]), kTextUnits);
    }
    Serializer::copyRecordText(record.lastFloorName, old.text(layout.lastFloorName), kTextUnits);
    if (layout.causeText != kNone) {
        Serializer::copyRecordText(record.causeText, old.text(layout.causeText), kTextUnits);
    }
    record.lastFloorNumber = old.at<int32_t>(layout.lastFloorNumber);
    const uint8_t retired = old.at<uint8_t>(layout.retired);
    const uint8_t returned = old.at<uint8_t>(layout.retired + 1);
    // A layout with a dead byte stores the full outcome, which is copied unchanged; its first
    // clear offset is read without a test for kNone and so must be present. Otherwise the outcome
    // is worked out from the retired and returned bytes, whether any clear byte is set, and the
    // meltdown byte, which such a layout must have.
    if (layout.dead != kNone) {
        record.retired = retired;
        record.returned = returned;
        record.cleared = old.at<uint8_t>(layout.clears[0]);
        record.dead = old.at<uint8_t>(layout.dead);
    } else {
        const bool anyClear = std::any_of(layout.clears.begin(), layout.clears.end(), [&old](uint16_t clear) {
            return clear != kNone && old.at<uint8_t>(clear) != 0;
        });
        Serializer::applyRankingOutcome(record, retired, returned, anyClear,
                                        old.at<uint8_t>(layout.meltdown) != 0);
    }
    if (layout.elapsedSeconds != kNone) {
        // A time the file cannot hold (NaN, infinite, negative) is no time: the result screen
        // turns it into minutes and seconds.
        const float seconds = old.at<float>(layout.elapsedSeconds);
        record.elapsedSeconds = std::isfinite(seconds) && seconds >= 0.0f ? seconds : 0.0f;
        record.frameCount = old.at<int32_t>(layout.elapsedSeconds + 4);
    }
}

// The outcome comes from one of three sources: stored as such, derived from a retired byte and the
// clear bytes, or from the clear bytes alone.
void carryOver(const CResultSettingLayout& layout, const CBlock& old, CResultSetting& result) {
    Serializer::copyRecordText(result.damageSourceName, old.text(layout.damageSourceName), kTextUnits);
    Serializer::copyRecordText(result.damageName, old.text(layout.damageName), kTextUnits);
    Serializer::copyRecordText(result.lastFloorName, old.text(layout.lastFloorName), kTextUnits);
    if (layout.cause != kNone) {
        Serializer::copyRecordText(result.cause, old.text(layout.cause), kTextUnits);
    }
    result.lastFloorNumber = old.at<int32_t>(layout.lastFloorNumber);
    // Here returned comes before retired, the reverse of the result record. The four bytes are
    // followed by the bonus at + 4.
    if (layout.storedOutcome != kNone) {
        result.returned = old.at<uint8_t>(layout.storedOutcome);
        result.retired = old.at<uint8_t>(layout.storedOutcome + 1);
        result.cleared = old.at<uint8_t>(layout.storedOutcome + 2);
        result.dead = old.at<uint8_t>(layout.storedOutcome + 3);
        result.clearBonus = old.at<int32_t>(layout.storedOutcome + 4);
    } else if (layout.retired != kNone) {
        const bool retired = old.at<uint8_t>(layout.retired) != 0;
        const bool cleared =
            std::any_of(layout.clears.begin(), layout.clears.end(), [&old](const CClearByte& clear) {
                return clear.offset != kNone && old.at<uint8_t>(clear.offset) != 0;
            });
        result.retired = retired ? 1 : 0;
        result.cleared = cleared ? 1 : 0;
        // Dead is what remains: a run neither retired nor cleared. With both bytes set, retired
        // and cleared are both 1 and dead is 0.
        result.dead = !retired && !cleared ? 1 : 0;
    } else {
        // In this order, as the scripts' clear calls would have set them: a later clear wins.
        for (const CClearByte& clear : layout.clears) {
            // With two clears set, worth 100 and 300 in that order, the bonus ends as 300. With
            // none set, the outcome fields stay as the caller passed them.
            if (clear.offset != kNone && old.at<uint8_t>(clear.offset) != 0) {
                result.cleared = 1;
                result.clearBonus = clear.bonus;
            }
        }
    }
    // Comes after the outcome above, so those assignments cannot overwrite what setMeltdown does.
    if (layout.meltdown != kNone && old.at<uint8_t>(layout.meltdown) != 0) {
        result.setMeltdown();
    }
    if (layout.nextScene != kNone) {
        result.nextScene = old.at<int32_t>(layout.nextScene);
    }
}

} // namespace Fenmoor::Legacy
