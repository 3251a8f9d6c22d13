#include "game/actor/condition/StarvationCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/ItemAbility.h"
#include "game/actor/condition/ConditionEffects.h"
#include "game/core/manager/GameManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/item/Item.h"
#include "game/item/Sign.h"

#include <algorithm>

namespace Fenmoor::Actor::Condition {

namespace {

// The player's stability bit that stops the clock.
constexpr uint32_t kNoHungerStabilityBit = 2;
// Signs on the amulet or shield that speed the clock up or slow it down by their level; the
// abilities that count as level 2 of them.
constexpr uint32_t kGluttonySign = 122;
constexpr uint32_t kSmallEaterSign = 116;
constexpr uint32_t kGluttonyAbility = 22;
constexpr uint32_t kSmallEaterAbility = 16;
constexpr int32_t kAbilitySignLevel = 2;
constexpr int32_t kMaxSignLevel = 5;
// The script's ability that makes the clock ten times as fast.
constexpr int32_t kVoracityScriptAbility = 52;
constexpr float kVoracityFactor = 10.0f;
// Floors where hunger does not fall.
constexpr int32_t kTimelessFloorType = 2;
constexpr int32_t kHungerSound = 4;
// Regeneration: a hundredth of the total maximum life, at most this much; halved by the
// ageing ability, the amulet's sign or bad form, doubled by good form.
constexpr float kRegenerationShare = 0.01f;
constexpr float kMaxRegeneration = 1.8f;
constexpr uint32_t kAgeingAbility = 52;
constexpr uint32_t kAgeingAmuletSign = 152;

constexpr const char16_t* kHungryText = u"お腹がすいてきた。";
constexpr const char16_t* kVeryHungryText = u"お腹がペコペコだ！";
constexpr const char16_t* kStarvingTexts[] = {
    u"もうだめ・・・。倒れそう！",
    u"何か食べないと・・・",
    u"お腹がペコペコで倒れてしまう！",
    u"お腹と背中がくっつきそう！",
};
constexpr int32_t kStarvingTextCount = 4;
constexpr const char16_t* kStarvedCause = u"腹ペコで倒れた。";

// The highest level of the uncursed signs of that ID on the amulet and the shield.
int32_t highestSignLevel(const CActor& owner, uint32_t signID) {
    int32_t level = 0;
    for (const Item::CItem* item : {owner.getEquippedAmuletItem(), owner.getEquippedShieldItem()}) {
        if (item == nullptr) {
            continue;
        }
        for (const Item::Sign::CSign* sign : item->getSignsBySignID(signID, false)) {
            level = std::max(level, sign->getStatus().getLevel());
        }
    }
    return level;
}

void setResultCause(const char16_t* cause) {
    if (auto* settings = dynamic_cast<CSettingDataManager*>(CGameManager::getInstance()->getSettingData())) {
        settings->getResultSetting().cause.assign(cause);
    }
}

} // namespace

void CStarvationCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_lastHunger);
    serializer.serializeValue(m_hungerTimer);
    serializer.serializeValue(m_starveMessageIndex);
    serializer.serializeValue(m_starving);
}

void CStarvationCondition::begin(int32_t) {
    m_starveMessageIndex = 0;
    m_starving = 1;
    setActive(true);
}

void CStarvationCondition::end() {
    m_starving = 0;
    setActive(false);
}

void CStarvationCondition::onEnterTurn() {
    CActor& owner = *getOwner();
    if (owner.getActorType() != CActor::ActorType_Player) {
        return;
    }
    CActorStatus& status = owner.getActorStatus();
    const float before = status.getHungerPoint();
    float hunger = before;
    if (!owner.isAlive()) {
        return;
    }
    const float factor = consumptionFactor();

    if (Effects::floorType() != kTimelessFloorType) {
        m_hungerTimer -= factor;
        if (!(m_hungerTimer > 0.0f)) {
            // What went below 0 is dropped: never more than a point a turn.
            m_hungerTimer = kHungerTimer;
            status.setHungerPoint(before - 1.0f);
            hunger = status.getHungerPoint();
        }
        if (hunger != m_lastHunger) {
            if (hunger > 0.0f) {
                end();
            } else {
                begin(0);
            }
        }
    } else if (m_starving != 0 && hunger != m_lastHunger && hunger > 0.0f) {
        // The clock stands still here, but a player who ate is no longer starving.
        end();
    }

    if (m_starving != 0) {
        starve();
    } else {
        digest(hunger);
    }
    m_lastHunger = hunger;
}

float CStarvationCondition::consumptionFactor() {
    CActor& owner = *getOwner();
    float factor = Effects::hasStability(owner, kNoHungerStabilityBit) ? 0.0f : 1.0f;
    int32_t up = highestSignLevel(owner, kGluttonySign);
    int32_t down = highestSignLevel(owner, kSmallEaterSign);
    if (checkItemAbility(&owner, kGluttonyAbility)) {
        up = std::max(up, kAbilitySignLevel);
    }
    if (checkItemAbility(&owner, kSmallEaterAbility)) {
        down = std::max(down, kAbilitySignLevel);
    }
    // Only the script's first answer counts; no answer is no.
    const std::vector<CScriptValue> answer =
        owner.callMethod(u"checkAbility", {CScriptValue(kVoracityScriptAbility)}, 1);
    if (!answer.empty() && answer[0].getBoolean()) {
        return factor * kVoracityFactor;
    }
    if (up > 0) {
        factor *= 1.4f + 0.2f * static_cast<float>(std::min(up, kMaxSignLevel));
    }
    if (down > 0) {
        factor *= 0.8f - 0.1f * static_cast<float>(std::min(down, kMaxSignLevel));
    }
    return factor;
}

void CStarvationCondition::starve() {
    CActor& owner = *getOwner();
    CActorStatus& status = owner.getActorStatus();
    if (m_starveMessageIndex >= 0 && m_starveMessageIndex < kStarvingTextCount) {
        Effects::playSystemSound(kHungerSound);
        Effects::addLogMessage(kStarvingTexts[m_starveMessageIndex]);
        ++m_starveMessageIndex;
    }
    status.setLife(status.getLife() - 1.0f);
    if (owner.isAlive()) {
        return;
    }
    // The collapse is the starve action's business: until it acts the player stands, in its
    // own sprite, at 1 life.
    owner.setupAnimation(u"");
    owner.playMotion(u"Walk", false, true, true);
    status.setLife(1.0f);
    Effects::pushScripting(Effects::kStarveActionScript, owner);
    setResultCause(kStarvedCause);
}

void CStarvationCondition::digest(float hunger) {
    if (hunger <= 10.0f && m_lastHunger > 10.0f) {
        Effects::playSystemSound(kHungerSound);
        Effects::addLogMessage(kVeryHungryText);
    } else if (hunger <= 20.0f && m_lastHunger > 20.0f) {
        Effects::playSystemSound(kHungerSound);
        Effects::addLogMessage(kHungryText);
    }

    CActor& owner = *getOwner();
    const CConditionController& conditions = owner.getConditionController();
    if (conditions.isCondition(Effects::kDebility)) {
        return;
    }
    CActorStatus& status = owner.getActorStatus();
    float regeneration = std::min(status.getTotalMaxLife() * kRegenerationShare, kMaxRegeneration);
    if (checkItemAbility(&owner, kAgeingAbility) ||
        Effects::hasSign(owner.getEquippedAmuletItem(), kAgeingAmuletSign) ||
        conditions.isCondition(Effects::kBad)) {
        regeneration *= 0.5f;
    }
    if (conditions.isCondition(Effects::kGood)) {
        regeneration *= 2.0f;
    }
    status.setLife(status.getLife() + regeneration);
}

} // namespace Fenmoor::Actor::Condition
