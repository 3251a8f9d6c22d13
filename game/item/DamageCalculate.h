#pragma once

#include "game/item/DamageRecords.h"

#include <cstdint>
#include <string>

namespace Fenmoor {

// The damage calculator every actor embeds: everything that harms, heals or changes the actor
// (its owner, the target) in a fight. A caller fills the damage parameter with what happens
// and where it comes from, then asks to `calculate` (resolve the parameter into the result) or
// to `execute` (calculate, then apply the result). Applying writes the battle log, takes the
// life, shows the popup and queues the damage action.
//
// The status, condition and instant-death kinds change the target and log their lines while
// they are calculated. Draws come from the game's shared random generator in a fixed order,
// so a replay reproduces them. Used on the thread that runs the asking script or condition;
// takes no lock of its own.
class CDamageCalculate {
public:
    explicit CDamageCalculate(Actor::CActor* owner);
    CDamageCalculate(const CDamageCalculate&) = delete;
    CDamageCalculate& operator=(const CDamageCalculate&) = delete;

    Actor::CActor* getOwner() const { return m_owner; }
    CDamageParam& getDamageParam() { return m_param; }
    const CDamageParam& getDamageParam() const { return m_param; }
    CDamageResult& getDamageResult() { return m_result; }
    const CDamageResult& getDamageResult() const { return m_result; }

    // Resolves the parameter into the own result. The damage rate is scaled by the target's
    // guard rate for the resolution and put back afterwards.
    void calculate();
    // `calculate`, then `applyResult` of the own result.
    void execute();
    // Shows and applies a result (the own one or one a script built); queues the damage action
    // when the result hit and the call-event flag is set, then sets that flag again.
    void applyResult(const CDamageResult& result);
    // The battle log, the life loss and the popup of a result.
    void showResult(const CDamageResult& result);
    // The attack lines of a result, naming its own attacker.
    void addDamageMessage(const CDamageResult& result);
    // One battle-log line with the parameter's message mode as its kind.
    void addMessage(const std::u16string& text);

    // Blow damage (type 1) and what it is built from.
    void calculateBlowDamage();
    float calculateAttack();
    float getBaseAttackDamage();
    // The six situational rates of the player's own blows.
    float getPositionRate();
    float getSurroundRate();
    float getPinchRate();
    float getHungerRate();
    float getMoneyRate();
    float getOriginRate(Actor::CActor* attacker);

    // Explosion (2), danmaku (6), fixed (4) and condition (5) damage.
    void calculateExplosionDamage();
    void calculateDanmakuDamage();
    void calculateFixedDamage();
    void calculateConditionDamage();
    // Sends a harmful effect meant for the player to the first other actor of the turn order
    // that returns curses; true when it did.
    bool returnCurse();

    // Changes of an actor status value (3), an item (7) and a sign (8).
    void calculateActorStatusDamage();
    void calculateItemStatusDamage();
    void calculateSignStatusDamage();
    // The price of a protection: in 20 of 100 draws the equipped amulet is replaced by a broken
    // one in the same inventory place, still equipped. A null amulet draws nothing.
    void breakAmulet(Item::CItem* amulet);

private:
    // The target's display name, as the battle log shows it.
    std::u16string ownerName() const;
    // Whether the target's equipment protects it (ability 36 or sign 136): lowerings of its
    // level, items and signs are refused, at the price of `breakAmulet`.
    bool isProtected() const;

    Actor::CActor* const m_owner;
    CDamageParam m_param;
    CDamageResult m_result;
};

// The share of a damage that the target's shield lets through: its guard signs against the
// attacker's categories and a cursed shield's sign 174. 1.0 without attacker, target or shield.
float getGuardRate(const Actor::CActor* attacker, Actor::CActor* target);

} // namespace Fenmoor
